// The quotients N4 N6 / N5 of every triple of the last three gears, in
// order, in 4 bytes an entry and a bucket index of half a byte an entry, so
// that big triple searches (all gears 12..400) keep a table within a fixed
// memory bound that grows with the triples and nothing else.
//
// An entry holds the triple's code and, in the bits the code leaves free,
// the low bits of its quotient's key: the key is the top bits of the
// quotient as a float, which order as the values do (positive floats order
// as their bit patterns; rounding to float never reverses an order), so a
// lookup returns every triple whose quotient is in the window and those
// whose key equals a window end's, within one key step (2^-23 relative for
// tables up to 12..400, 2^-20 at the largest). The search decides every
// candidate exactly anyway.
#pragma once

#include "solver/huge_page_allocator.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tervane {

class CompactRatioTable {
public:
    // The table's memory, while it is built and after, stays below this;
    // a bigger table is not built (the table stays empty). 12..400 (58.9
    // million triples) takes about 270 MB.
    static constexpr std::size_t kMaxBytes = std::size_t{320} << 20;
    // Codes and key bits share an entry: at most this many triples.
    static constexpr std::uint64_t kMaxTriples = std::uint64_t{1} << 27;
    // What the table's memory would be for `triples` entries.
    static constexpr std::size_t BytesFor(std::size_t triples) {
        // The entries in whole huge pages, and the index (rounded up by a
        // huge page at most), about one bucket per kEntriesPerBucket.
        using Pages = HugePageAllocator<std::uint32_t>;
        return Pages::BytesFor(triples + kPadding) +
               (triples / kEntriesPerBucket + kSpareBuckets) * sizeof(std::uint32_t) +
               Pages::kHugePage;
    }

    CompactRatioTable() = default;
    // Empty unless the three ranges are non-empty, start at 1 or more, hold
    // at most kMaxTriples triples and BytesFor(their triples) is within
    // kMaxBytes. Built on up to `threads` threads; the table is the same.
    CompactRatioTable(int lower4, int upper4, int lower5, int upper5, int lower6, int upper6,
                      int threads = 1);

    bool empty() const { return m_entries.empty(); }
    std::size_t MemoryBytes() const {
        return m_entries.get_allocator().BytesFor(m_entries.capacity()) +
               m_bucketStart.get_allocator().BytesFor(m_bucketStart.capacity());
    }

    // Appends the code of every triple whose quotient N4 N6 / N5 lies in
    // [low, high], and possibly of triples within one key step outside it.
    // Returns false as soon as more than `limit` codes would be appended.
    bool Collect(double low, double high, std::size_t limit,
                 std::vector<std::uint32_t>& codes) const;

    // Collect for up to kBatch windows at once, window i being [lows[i],
    // highs[i]]: their codes are appended window by window, ends[i] the
    // number of codes after window i's. The lookups' memory fetches
    // overlap, and a narrow window (the common one, for a small range) is
    // answered from the few entries around a guess without a branch per
    // entry. Returns false as soon as one window has more than `limit`.
    static constexpr std::size_t kBatch = 64;
    bool CollectEach(const double* lows, const double* highs, std::size_t count, std::size_t limit,
                     std::vector<std::uint32_t>& codes, std::size_t* ends) const;

    // Codes increase with (n4, n5, n6) in lexicographic order.
    int N4Of(std::uint32_t code) const {
        return m_lower4 + static_cast<int>(code / m_count6 / m_count5);
    }
    int N5Of(std::uint32_t code) const {
        return m_lower5 + static_cast<int>(code / m_count6 % m_count5);
    }
    int N6Of(std::uint32_t code) const { return m_lower6 + static_cast<int>(code % m_count6); }

private:
    // The entries a lookup compares at once around its guess, and the
    // entries past the last one that keep such a read inside the table.
    static constexpr std::size_t kWindow = 16;
    static constexpr std::size_t kPadding = kWindow;

    static constexpr std::size_t kEntriesPerBucket = 8;
    // Buckets beyond the one per kEntriesPerBucket: the key's rounding
    // down to a power of two per octave, and the partial octaves at the ends.
    static constexpr std::size_t kSpareBuckets = 64;
    static constexpr int kFloatMantissaBits = 23;

    // The fine key of a positive value: the top bits of its float.
    std::uint32_t FineKeyOf(double value) const {
        return std::bit_cast<std::uint32_t>(static_cast<float>(value)) >> m_fineShift;
    }
    // Where in its bucket the entry of fine key `key` about lies. Buckets
    // are narrow (a fraction of a per cent of the quotient), so the keys
    // within one are close to evenly spread and the guess is a few entries
    // off; the busiest buckets, in the middle of the span, hold dozens.
    [[gnu::always_inline]] std::size_t GuessInBucket(std::size_t bucket, std::uint32_t key) const {
        const std::uint32_t start = m_bucketStart[bucket];
        const std::uint64_t size = m_bucketStart[bucket + 1] - start;
        const std::uint64_t sub = key & ((std::uint32_t{1} << m_subBits) - 1);
        return start + static_cast<std::size_t>((sub * size) >> m_subBits);
    }

    int m_lower4 = 0;
    int m_lower5 = 0;
    int m_lower6 = 0;
    std::uint32_t m_count5 = 1;
    std::uint32_t m_count6 = 1;
    // An entry: the low m_subBits bits of the fine key above the code's
    // m_codeBits; ordered by fine key (bucket, then those bits).
    int m_codeBits = 0;
    int m_subBits = 0;
    int m_fineShift = 0;
    std::uint32_t m_codeMask = 0;
    std::uint32_t m_firstFineKey = 0;  // of the smallest and largest quotient
    std::uint32_t m_lastFineKey = 0;
    std::uint32_t m_firstBucketKey = 0;
    // Read at random places: in huge pages.
    std::vector<std::uint32_t, HugePageAllocator<std::uint32_t>> m_entries;
    // First entry of bucket b, and the end of the last one.
    std::vector<std::uint32_t, HugePageAllocator<std::uint32_t>> m_bucketStart;
};

}  // namespace tervane
