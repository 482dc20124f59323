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
    std::uint32_t code;
};

}  // namespace

RatioTable::RatioTable(int lower5, int upper5, int lower6, int upper6)
    : RatioTable(1, 1, lower5, upper5, lower6, upper6) {}

RatioTable::RatioTable(int lower4, int upper4, int lower5, int upper5, int lower6, int upper6)
    : m_lower4(lower4), m_lower5(lower5), m_lower6(lower6) {
    if (lower4 < 1 || lower5 < 1 || lower6 < 1 || upper4 < lower4 || upper5 < lower5 ||
        upper6 < lower6)
        return;
    const auto count4 = static_cast<std::size_t>(upper4 - lower4 + 1);
    const auto count5 = static_cast<std::size_t>(upper5 - lower5 + 1);
    const auto count6 = static_cast<std::size_t>(upper6 - lower6 + 1);
    if (count4 > kMaxPairs || count5 > kMaxPairs || count6 > kMaxPairs ||
        count4 * count5 * count6 > kMaxPairs)
        return;
    m_count5 = static_cast<std::uint32_t>(count5);
    m_count6 = static_cast<std::uint32_t>(count6);

    // In code order, which is search order.
    std::vector<Entry> entries;
    entries.reserve(count4 * count5 * count6);
    std::uint32_t code = 0;
    for (int n4 = lower4; n4 <= upper4; ++n4)
        for (int n5 = lower5; n5 <= upper5; ++n5)
            for (int n6 = lower6; n6 <= upper6; ++n6)
                entries.push_back({static_cast<double>(n4) * n6 / n5, code++});
    m_smallest = entries.front().ratio;
    m_largest = entries.front().ratio;
    for (const Entry& e : entries) {
        m_smallest = std::min(m_smallest, e.ratio);
        m_largest = std::max(m_largest, e.ratio);
    }

    // Key bits per octave of the quotients' span for about so many keys per
    // quotient, but no more than maxKeys keys in all.
    const double octaves = std::log2(m_largest / m_smallest) + 1.0;
    const auto keyBitsPerOctave = [&](double keysPerQuotient, double maxKeys) {
        const double wanted = keysPerQuotient * static_cast<double>(entries.size()) / octaves;
        int bits = std::clamp(static_cast<int>(std::ceil(std::log2(std::max(wanted, 1.0)))), 0, 30);
        while (bits > 0 && octaves * std::ldexp(1.0, bits) > maxKeys)
            --bits;
        return bits;
    };
    // About eight buckets per quotient on average, so that a lookup rarely
    // scans: the quotients crowd near 1, and an unpredictable scan costs
    // more than the index's memory. A large table gets fewer, so that its
    // index stays in the second-level cache and is quick to build.
    constexpr double kMaxBuckets = 1 << 17;
    m_keyShift = kMantissaBits - keyBitsPerOctave(8.0, kMaxBuckets);
    m_firstKey = BucketKey(m_smallest);
    const std::uint64_t bucketCount = BucketKey(m_largest) - m_firstKey + 1;

    // Sorted by a counting sort on the bucket key, which also gives the
    // index, then by insertion within each bucket, which holds few. Both
    // keep equal quotients in code order.
    m_bucketStart.assign(bucketCount + 1, 0);
    for (const Entry& e : entries)
        ++m_bucketStart[BucketKey(e.ratio) - m_firstKey + 1];
    for (std::uint64_t b = 1; b <= bucketCount; ++b)
        m_bucketStart[b] += m_bucketStart[b - 1];
    std::vector<Entry> sorted(entries.size());
    std::vector<std::uint32_t> next(m_bucketStart.begin(), m_bucketStart.end() - 1);
    for (const Entry& e : entries)
        sorted[next[BucketKey(e.ratio) - m_firstKey]++] = e;
    for (std::uint64_t b = 0; b < bucketCount; ++b) {
        const auto first = sorted.begin() + m_bucketStart[b];
        const auto last = sorted.begin() + m_bucketStart[b + 1];
        for (auto i = first; i != last; ++i)
            for (auto j = i; j != first && j->ratio < (j - 1)->ratio; --j)
                std::iter_swap(j, j - 1);
    }
    m_ratios.reserve(sorted.size());
    m_pairs.reserve(sorted.size());
    for (const Entry& e : sorted) {
        m_ratios.push_back(e.ratio);
        m_pairs.push_back(e.code);
    }

    // The bit map has about 64 keys per quotient, so that nearly all the
    // narrow windows of a search miss every set bit (a probe that answers
    // "maybe" costs a lookup and an unpredictable branch); no more than
    // kMaxOccupancyBits keys, so that it stays in the first-level cache.
    constexpr double kMaxOccupancyBits = 1 << 18;
    m_occupancyShift = kMantissaBits - keyBitsPerOctave(64.0, kMaxOccupancyBits);
    m_firstOccupancyKey = OccupancyKey(m_ratios.front());
    const std::uint64_t occupancyKeys = OccupancyKey(m_ratios.back()) - m_firstOccupancyKey + 1;
    m_occupied.assign(static_cast<std::size_t>((occupancyKeys + 63) / 64), 0);
    for (const double ratio : m_ratios) {
        const std::uint64_t bit = OccupancyKey(ratio) - m_firstOccupancyKey;
        m_occupied[static_cast<std::size_t>(bit / 64)] |= std::uint64_t{1} << (bit % 64);
    }
}

}  // namespace tervane
