// The quotients N6 / N5 of every pair of tooth counts of the last mesh,
// sorted, so that the fast search can find the pairs whose quotient lies in a
// window with one lookup per combination of N1 to N4.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tervane {

class RatioTable {
public:
    // Above this many pairs the table is not built (its memory and set-up
    // would outweigh what it saves); callers then walk the pairs by N5.
    static constexpr std::size_t kMaxPairs = std::size_t{1} << 17;

    RatioTable() = default;
    // Builds the table when both ranges are non-empty, start at 1 or more and
    // hold at most kMaxPairs pairs; otherwise the table stays empty.
    RatioTable(int lower5, int upper5, int lower6, int upper6);

    bool empty() const { return m_ratios.empty(); }

    // Appends to `pairs` the pair code of every pair whose stored quotient
    // (n6 / n5 in double precision) is within [low, high], in quotient order.
    // Returns false, leaving `pairs` incomplete, as soon as more than `limit`
    // pairs would be appended.
    bool Collect(double low, double high, std::size_t limit,
                 std::vector<std::uint32_t>& pairs) const;

    // Pair codes increase with (n5, n6) in lexicographic order, so sorting the
    // codes sorts the pairs in search order.
    int N5Of(std::uint32_t pair) const { return m_lower5 + static_cast<int>(pair / m_count6); }
    int N6Of(std::uint32_t pair) const { return m_lower6 + static_cast<int>(pair % m_count6); }

private:
    std::size_t FirstNotBelow(double value) const;
    std::uint64_t BucketKey(double value) const {
        return std::bit_cast<std::uint64_t>(value) >> m_keyShift;
    }

    int m_lower5 = 0;
    int m_lower6 = 0;
    std::uint32_t m_count6 = 1;
    std::vector<double> m_ratios;        // ascending
    std::vector<std::uint32_t> m_pairs;  // pair code of each quotient
    // The index: a bucket per value of the top bits of a quotient's IEEE
    // representation (exponent and leading mantissa bits), which for positive
    // doubles increase with the value, so buckets are evenly spread on a
    // logarithmic scale without computing a logarithm. m_bucketStart[b] is
    // the first quotient whose key is at least m_firstKey + b.
    int m_keyShift = 0;
    std::uint64_t m_firstKey = 0;
    std::vector<std::uint32_t> m_bucketStart;
};

// Inline: the fast search calls these once per combination of N1 to N4.

inline std::size_t RatioTable::FirstNotBelow(double value) const {
    // Also catches a NaN, which no caller passes, by treating it as "below all".
    if (!(value > m_ratios.front()))
        return 0;
    if (value > m_ratios.back())
        return m_ratios.size();
    // Here value is a positive double between the smallest and the largest
    // quotient, so its key falls inside the index, and every quotient in an
    // earlier bucket has a smaller key and therefore a smaller value.
    std::size_t i = m_bucketStart[BucketKey(value) - m_firstKey];
    while (m_ratios[i] < value)
        ++i;
    return i;
}

inline bool RatioTable::Collect(double low, double high, std::size_t limit,
                                std::vector<std::uint32_t>& pairs) const {
    if (empty())
        return true;
    std::size_t taken = 0;
    for (std::size_t i = FirstNotBelow(low); i < m_ratios.size() && m_ratios[i] <= high; ++i) {
        if (++taken > limit)
            return false;
        pairs.push_back(m_pairs[i]);
    }
    return true;
}

}  // namespace tervane
