#include "solver/ratio_table.h"

#include <algorithm>
#include <cmath>

namespace tervane {

namespace {

// Mantissa bits of a double; the key keeps the exponent and the leading
// `52 - shift` of these.
constexpr int kMantissaBits = 52;

struct Entry {
    double ratio;
    std::uint32_t pair;
};

}  // namespace

RatioTable::RatioTable(int lower5, int upper5, int lower6, int upper6)
    : m_lower5(lower5), m_lower6(lower6) {
    if (lower5 < 1 || lower6 < 1 || upper5 < lower5 || upper6 < lower6)
        return;
    const auto count5 = static_cast<std::size_t>(upper5 - lower5 + 1);
    const auto count6 = static_cast<std::size_t>(upper6 - lower6 + 1);
    if (count5 * count6 > kMaxPairs)
        return;
    m_count6 = static_cast<std::uint32_t>(count6);

    std::vector<Entry> entries;
    entries.reserve(count5 * count6);
    std::uint32_t pair = 0;
    for (int n5 = lower5; n5 <= upper5; ++n5)
        for (int n6 = lower6; n6 <= upper6; ++n6)
            entries.push_back({static_cast<double>(n6) / n5, pair++});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.ratio < b.ratio || (a.ratio == b.ratio && a.pair < b.pair);
    });
    m_ratios.reserve(entries.size());
    m_pairs.reserve(entries.size());
    for (const Entry& e : entries) {
        m_ratios.push_back(e.ratio);
        m_pairs.push_back(e.pair);
    }

    // About eight buckets per quotient on average (enough key bits per
    // octave of the quotients' span), so that a lookup rarely scans: the
    // quotients crowd near 1, and an unpredictable scan costs more than the
    // index's memory.
    const double octaves = std::log2(m_ratios.back() / m_ratios.front()) + 1.0;
    const double wanted = 8.0 * static_cast<double>(m_ratios.size()) / octaves;
    const int bitsPerOctave =
        std::clamp(static_cast<int>(std::ceil(std::log2(std::max(wanted, 1.0)))), 0, 30);
    m_keyShift = kMantissaBits - bitsPerOctave;
    m_firstKey = BucketKey(m_ratios.front());
    const std::uint64_t bucketCount = BucketKey(m_ratios.back()) - m_firstKey + 1;
    m_bucketStart.resize(bucketCount + 1);
    std::size_t i = 0;
    for (std::uint64_t b = 0; b <= bucketCount; ++b) {
        while (i < m_ratios.size() && BucketKey(m_ratios[i]) - m_firstKey < b)
            ++i;
        m_bucketStart[b] = static_cast<std::uint32_t>(i);
    }
}

}  // namespace tervane
