// The quotients N4 N6 / N5 of every triple of the last three gears, sorted,
// in 8 bytes an entry (a float quotient and the triple's code) with a
// bucket index, so that big triple searches (all gears to about 200 teeth)
// keep a table within a fixed memory bound. The floats make a lookup return
// the triples whose quotient is in the window and a few neighbours within
// float rounding; the search decides every candidate exactly anyway.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tervane {

class CompactRatioTable {
public:
    // The table's memory, while it is built and after, stays below this;
    // a bigger table is not built (the table stays empty).
    static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;
    // What the table's memory would be for `triples` entries.
    static constexpr std::size_t BytesFor(std::size_t triples) {
        return triples * (kEntryBytes + kIndexBytesPerEntry);
    }

    CompactRatioTable() = default;
    // Empty unless the three ranges are non-empty, start at 1 or more and
    // BytesFor(their triples) is within kMaxBytes.
    CompactRatioTable(int lower4, int upper4, int lower5, int upper5, int lower6, int upper6);

    bool empty() const { return m_ratios.empty(); }
    std::size_t MemoryBytes() const {
        return m_ratios.capacity() * sizeof(float) + m_codes.capacity() * sizeof(std::uint32_t) +
               m_bucketStart.capacity() * sizeof(std::uint32_t);
    }

    // Appends the code of every triple whose quotient N4 N6 / N5 lies in
    // [low, high], and possibly of triples within a float rounding
    // (2^-22 relative) outside it. Returns false as soon as more than
    // `limit` codes would be appended.
    bool Collect(double low, double high, std::size_t limit,
                 std::vector<std::uint32_t>& codes) const;

    // Codes increase with (n4, n5, n6) in lexicographic order.
    int N4Of(std::uint32_t code) const {
        return m_lower4 + static_cast<int>(code / m_count6 / m_count5);
    }
    int N5Of(std::uint32_t code) const {
        return m_lower5 + static_cast<int>(code / m_count6 % m_count5);
    }
    int N6Of(std::uint32_t code) const { return m_lower6 + static_cast<int>(code % m_count6); }

private:
    static constexpr std::size_t kEntryBytes = sizeof(float) + sizeof(std::uint32_t);
    // About one bucket per eight entries; the build needs a second copy.
    static constexpr std::size_t kEntriesPerBucket = 8;
    static constexpr std::size_t kIndexBytesPerEntry = 1;

    // Positive floats order as their bit patterns, so the top bits are a
    // key that grows with the value, spread evenly on a logarithmic scale.
    std::uint32_t KeyOf(float value) const { return std::bit_cast<std::uint32_t>(value) >> m_shift; }

    int m_lower4 = 0;
    int m_lower5 = 0;
    int m_lower6 = 0;
    std::uint32_t m_count5 = 1;
    std::uint32_t m_count6 = 1;
    std::vector<float> m_ratios;  // ascending
    std::vector<std::uint32_t> m_codes;
    int m_shift = 0;
    std::uint32_t m_firstKey = 0;
    std::vector<std::uint32_t> m_bucketStart;  // first entry with key >= m_firstKey + b
};

}  // namespace tervane
