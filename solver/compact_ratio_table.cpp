#include "solver/compact_ratio_table.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tervane {

namespace {

constexpr int kFloatMantissaBits = 23;

}  // namespace

CompactRatioTable::CompactRatioTable(int lower4, int upper4, int lower5, int upper5, int lower6,
                                     int upper6)
    : m_lower4(lower4), m_lower5(lower5), m_lower6(lower6) {
    if (lower4 < 1 || lower5 < 1 || lower6 < 1 || upper4 < lower4 || upper5 < lower5 ||
        upper6 < lower6)
        return;
    const auto count4 = static_cast<std::uint64_t>(upper4 - lower4 + 1);
    const auto count5 = static_cast<std::uint64_t>(upper5 - lower5 + 1);
    const auto count6 = static_cast<std::uint64_t>(upper6 - lower6 + 1);
    const std::uint64_t triples = count4 * count5 * count6;
    if (triples > UINT32_MAX || BytesFor(static_cast<std::size_t>(triples)) > kMaxBytes)
        return;
    m_count5 = static_cast<std::uint32_t>(count5);
    m_count6 = static_cast<std::uint32_t>(count6);
    const auto quotient = [](int n4, int n5, int n6) {
        return static_cast<float>(static_cast<double>(n4) * n6 / n5);
    };
    // The smallest quotient has the smallest N4 and N6 and the largest N5.
    const float smallest = quotient(lower4, upper5, lower6);
    const float largest = quotient(upper4, lower5, upper6);
    const double octaves = std::log2(static_cast<double>(largest) / smallest) + 1.0;
    const double wantedKeys = static_cast<double>(triples) / kEntriesPerBucket;
    const int keyBits = std::clamp(static_cast<int>(std::floor(std::log2(wantedKeys / octaves))), 0,
                                   kFloatMantissaBits);
    m_shift = kFloatMantissaBits - keyBits;
    m_firstKey = KeyOf(smallest);
    const std::size_t buckets = KeyOf(largest) - m_firstKey + 1;

    // A counting sort on the key, in code order: the index comes with it.
    m_bucketStart.assign(buckets + 1, 0);
    for (int n4 = lower4; n4 <= upper4; ++n4)
        for (int n5 = lower5; n5 <= upper5; ++n5)
            for (int n6 = lower6; n6 <= upper6; ++n6)
                ++m_bucketStart[KeyOf(quotient(n4, n5, n6)) - m_firstKey + 1];
    std::partial_sum(m_bucketStart.begin(), m_bucketStart.end(), m_bucketStart.begin());
    m_ratios.resize(triples);
    m_codes.resize(triples);
    {
        std::vector<std::uint32_t, HugePageAllocator<std::uint32_t>> next(m_bucketStart.begin(),
                                                                          m_bucketStart.end() - 1);
        std::uint32_t code = 0;
        for (int n4 = lower4; n4 <= upper4; ++n4)
            for (int n5 = lower5; n5 <= upper5; ++n5)
                for (int n6 = lower6; n6 <= upper6; ++n6) {
                    const float q = quotient(n4, n5, n6);
                    const std::uint32_t at = next[KeyOf(q) - m_firstKey]++;
                    m_ratios[at] = q;
                    m_codes[at] = code++;
                }
    }
    // Within a bucket, by quotient (the order among equal floats does not
    // matter: callers sort the codes they collect). Most buckets hold a few
    // entries, sorted where they are; the rare crowded one through a copy.
    constexpr std::uint32_t kFewEntries = 32;
    std::vector<std::pair<float, std::uint32_t>> crowded;
    for (std::size_t b = 0; b < buckets; ++b) {
        const std::uint32_t first = m_bucketStart[b];
        const std::uint32_t last = m_bucketStart[b + 1];
        if (last - first > kFewEntries) {
            crowded.clear();
            for (std::uint32_t i = first; i < last; ++i)
                crowded.emplace_back(m_ratios[i], m_codes[i]);
            std::sort(crowded.begin(), crowded.end());
            for (std::uint32_t i = first; i < last; ++i) {
                m_ratios[i] = crowded[i - first].first;
                m_codes[i] = crowded[i - first].second;
            }
            continue;
        }
        for (std::uint32_t i = first + 1; i < last; ++i) {
            const float ratio = m_ratios[i];
            const std::uint32_t code = m_codes[i];
            std::uint32_t j = i;
            for (; j > first && m_ratios[j - 1] > ratio; --j) {
                m_ratios[j] = m_ratios[j - 1];
                m_codes[j] = m_codes[j - 1];
            }
            m_ratios[j] = ratio;
            m_codes[j] = code;
        }
    }
}

bool CompactRatioTable::Collect(double low, double high, std::size_t limit,
                                std::vector<std::uint32_t>& codes) const {
    if (empty() || !(low <= high))
        return true;
    const double from = low * (1.0 - kFloatSlack);
    const double to = high * (1.0 + kFloatSlack);
    if (to < m_ratios.front() || from > m_ratios.back())
        return true;
    std::size_t i = 0;
    if (const std::size_t bucket = BucketOf(low); bucket != kNoBucket) {
        i = m_bucketStart[bucket];
        while (i > 0 && m_ratios[i - 1] >= from)
            --i;
        while (i < m_ratios.size() && m_ratios[i] < from)
            ++i;
    }
    std::size_t taken = 0;
    for (; i < m_ratios.size() && m_ratios[i] <= to; ++i) {
        if (++taken > limit)
            return false;
        codes.push_back(m_codes[i]);
    }
    return true;
}

}  // namespace tervane
