#include "solver/compact_ratio_table.h"

#include "solver/phases.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <utility>

namespace tervane {

namespace {

// The triples each thread of a building takes at least: fewer would not
// pay for starting the thread; and the most threads a building takes (each
// has counters for every bucket).
constexpr std::size_t kTriplesPerThread = std::size_t{1} << 17;
constexpr std::size_t kMaxBuildThreads = 16;
// The parts' counters take at most this share of the table's memory (and
// the whole stays within the bound): the building's peak follows the table.
constexpr std::size_t kCountersShare = 2;

// The part `part` of `parts` about equal parts of [0, count).
std::pair<std::size_t, std::size_t> PartOf(std::size_t count, std::size_t part, std::size_t parts) {
    return {count * part / parts, count * (part + 1) / parts};
}

// Sorts a run of entries whose top bits (below `topBit`) are about evenly
// spread, as those of one bucket are: a counting pass on the leading bits,
// about one value per entry, leaves them nearly in order, and an insertion
// sort finishes in about one step per entry. `scratch` is the caller's, so
// that the runs of one thread share it.
void SortSpread(std::uint32_t* first, std::uint32_t* last, int topBit,
                std::vector<std::uint32_t>& scratch) {
    const auto size = static_cast<std::size_t>(last - first);
    if (size > 16) {
        constexpr int kMaxLeadBits = 12;
        const int leadBits =
            std::min({kMaxLeadBits, topBit, static_cast<int>(std::bit_width(size))});
        const int shift = topBit - leadBits;
        std::array<std::uint32_t, (std::size_t{1} << kMaxLeadBits) + 1> starts;
        const std::size_t values = std::size_t{1} << leadBits;
        std::fill_n(starts.begin(), values + 1, 0);
        for (const std::uint32_t* at = first; at < last; ++at)
            ++starts[(*at >> shift) + 1];
        std::partial_sum(starts.begin(), starts.begin() + static_cast<std::ptrdiff_t>(values) + 1,
                         starts.begin());
        scratch.resize(size);
        for (const std::uint32_t* at = first; at < last; ++at)
            scratch[starts[*at >> shift]++] = *at;
        std::copy(scratch.begin(), scratch.end(), first);
    }
    for (std::uint32_t* i = first + 1; i < last; ++i) {
        const std::uint32_t value = *i;
        std::uint32_t* j = i;
        for (; j > first && value < *(j - 1); --j)
            *j = *(j - 1);
        *j = value;
    }
}

}  // namespace

CompactRatioTable::CompactRatioTable(int lower4, int upper4, int lower5, int upper5, int lower6,
                                     int upper6, int threads)
    : m_lower4(lower4), m_lower5(lower5), m_lower6(lower6) {
    if (lower4 < 1 || lower5 < 1 || lower6 < 1 || upper4 < lower4 || upper5 < lower5 ||
        upper6 < lower6)
        return;
    const auto count4 = static_cast<std::uint64_t>(upper4 - lower4 + 1);
    const auto count5 = static_cast<std::uint64_t>(upper5 - lower5 + 1);
    const auto count6 = static_cast<std::uint64_t>(upper6 - lower6 + 1);
    const std::uint64_t triples = count4 * count5 * count6;
    if (triples > kMaxTriples || BytesFor(static_cast<std::size_t>(triples)) > kMaxBytes)
        return;
    m_count5 = static_cast<std::uint32_t>(count5);
    m_count6 = static_cast<std::uint32_t>(count6);
    const auto quotient = [](int n4, int n5, int n6) {
        return static_cast<double>(n4) * n6 / n5;
    };
    // The smallest quotient has the smallest N4 and N6 and the largest N5.
    const double smallest = quotient(lower4, upper5, lower6);
    const double largest = quotient(upper4, lower5, upper6);
    const double octaves = std::log2(largest / smallest) + 1.0;
    const double wantedBuckets = static_cast<double>(triples) / kEntriesPerBucket;
    const int keyBits = std::clamp(static_cast<int>(std::floor(std::log2(wantedBuckets / octaves))),
                                   0, kFloatMantissaBits);
    m_codeBits = std::max(1, static_cast<int>(std::bit_width(triples - 1)));
    m_subBits = std::min(32 - m_codeBits, kFloatMantissaBits - keyBits);
    m_fineShift = kFloatMantissaBits - keyBits - m_subBits;
    m_codeMask = m_codeBits >= 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << m_codeBits) - 1;
    m_firstFineKey = FineKeyOf(smallest);
    m_lastFineKey = FineKeyOf(largest);
    m_firstBucketKey = m_firstFineKey >> m_subBits;
    const std::size_t buckets = (m_lastFineKey >> m_subBits) - m_firstBucketKey + 1;
    // The table, and one part's counters at least, within the bound.
    using Pages = HugePageAllocator<std::uint32_t>;
    const std::size_t tableBytes = Pages::BytesFor(static_cast<std::size_t>(triples) + kPadding) +
                                   Pages::BytesFor(buckets + 1);
    const std::size_t countersBytes = buckets * sizeof(std::uint32_t);
    if (tableBytes + countersBytes > kMaxBytes)
        return;

    // A counting sort on the bucket. Each part of the N4 range counts its
    // triples per bucket in counters of its own; the counters then become
    // each part's first place in each bucket (the parts' triples in N4
    // order, so the entries are the same on any number of parts), the
    // index the first place of each bucket, and each part places its
    // triples without sharing a counter. The order within a bucket is
    // settled by sorting it.
    const std::uint32_t subMask = (std::uint32_t{1} << m_subBits) - 1;
    const auto n4Values = static_cast<std::size_t>(count4);
    const std::size_t threadsWanted = std::clamp<std::size_t>(
        std::min({static_cast<std::size_t>(triples) / kTriplesPerThread,
                  (kMaxBytes - tableBytes) / countersBytes,
                  tableBytes / kCountersShare / countersBytes,
                  static_cast<std::size_t>(std::max(threads, 1)), n4Values}),
        1, kMaxBuildThreads);
    m_bucketStart.assign(buckets + 1, 0);
    m_entries.resize(static_cast<std::size_t>(triples) + kPadding);
    std::vector<std::vector<std::uint32_t>> counters(threadsWanted);
    std::array<std::uint32_t, kMaxBuildThreads> partEntries{};
    const std::uint64_t perN4 = count5 * count6;
    // The loops' constants as locals: the stores into the tables could
    // otherwise alias them and have them read again for every triple.
    const int fineShift = m_fineShift;
    const int subBits = m_subBits;
    const int codeBits = m_codeBits;
    const std::uint32_t firstBucketKey = m_firstBucketKey;
    const auto fineKeyOf = [fineShift](double value) {
        return std::bit_cast<std::uint32_t>(static_cast<float>(value)) >> fineShift;
    };
    const auto bucketOf = [subBits, firstBucketKey](std::uint32_t key) {
        return (key >> subBits) - firstBucketKey;
    };
    const auto count = [&](std::size_t part, std::size_t parts) {
        counters[part].assign(buckets, 0);
        std::uint32_t* const counts = counters[part].data();
        const auto [first, last] = PartOf(n4Values, part, parts);
        for (int n4 = lower4 + static_cast<int>(first); n4 < lower4 + static_cast<int>(last); ++n4)
            for (int n5 = lower5; n5 <= upper5; ++n5)
                for (int n6 = lower6; n6 <= upper6; ++n6)
                    ++counts[bucketOf(fineKeyOf(quotient(n4, n5, n6)))];
    };
    // Over a part of the buckets: its entries, then (once every part's are
    // known, the earlier parts' sum its first place) each bucket's and each
    // counting part's first place in it.
    const auto total = [&](std::size_t part, std::size_t parts) {
        const auto [first, last] = PartOf(buckets, part, parts);
        std::uint32_t sum = 0;
        for (std::size_t b = first; b < last; ++b)
            for (std::size_t p = 0; p < parts; ++p)
                sum += counters[p][b];
        partEntries[part] = sum;
    };
    const auto starts = [&](std::size_t part, std::size_t parts) {
        const auto [first, last] = PartOf(buckets, part, parts);
        std::uint32_t at = std::accumulate(partEntries.begin(),
                                           partEntries.begin() + static_cast<std::ptrdiff_t>(part),
                                           std::uint32_t{0});
        for (std::size_t b = first; b < last; ++b) {
            m_bucketStart[b] = at;
            for (std::size_t p = 0; p < parts; ++p)
                at += std::exchange(counters[p][b], at);
        }
    };
    const auto place = [&](std::size_t part, std::size_t parts) {
        std::uint32_t* const places = counters[part].data();
        std::uint32_t* const entries = m_entries.data();
        const auto [first, last] = PartOf(n4Values, part, parts);
        for (int n4 = lower4 + static_cast<int>(first); n4 < lower4 + static_cast<int>(last);
             ++n4) {
            auto code = static_cast<std::uint32_t>((std::uint64_t(n4) - lower4) * perN4);
            for (int n5 = lower5; n5 <= upper5; ++n5)
                for (int n6 = lower6; n6 <= upper6; ++n6) {
                    const std::uint32_t key = fineKeyOf(quotient(n4, n5, n6));
                    entries[places[bucketOf(key)]++] = ((key & subMask) << codeBits) | code++;
                }
        }
    };
    // Within a bucket by the key's low bits, which are the entries' top
    // bits, then by code (the order among equal keys does not matter to
    // callers, who sort the codes they collect, but the table is the same
    // on any number of threads).
    const int topBit = m_codeBits + m_subBits;
    const auto sort = [&](std::size_t part, std::size_t parts) {
        counters[part] = {};
        const auto [first, last] = PartOf(buckets, part, parts);
        std::vector<std::uint32_t> scratch;
        for (std::size_t b = first; b < last; ++b)
            SortSpread(m_entries.data() + m_bucketStart[b], m_entries.data() + m_bucketStart[b + 1],
                       topBit, scratch);
    };
    m_bucketStart[buckets] = static_cast<std::uint32_t>(triples);
    InPhases(threadsWanted, count, total, starts, place, sort);
}

bool CompactRatioTable::Collect(double low, double high, std::size_t limit,
                                std::vector<std::uint32_t>& codes) const {
    if (empty() || !(low <= high) || !(high > 0.0))
        return true;
    // Every quotient is positive; rounding to float keeps the order, so a
    // quotient in [low, high] has a fine key between the ends' keys.
    const std::uint32_t from =
        low > 0.0 ? std::max(FineKeyOf(low), m_firstFineKey) : m_firstFineKey;
    const std::uint32_t to = std::min(FineKeyOf(high), m_lastFineKey);
    if (from > to)
        return true;
    const std::uint32_t firstBucket = (from >> m_subBits) - m_firstBucketKey;
    const std::uint32_t lastBucket = (to >> m_subBits) - m_firstBucketKey;
    // Entries of one bucket ordered by their top bits: compare them there.
    const std::uint32_t subMask = (std::uint32_t{1} << m_subBits) - 1;
    const std::uint32_t fromEntry = (from & subMask) << m_codeBits;
    const std::uint32_t toEntry = ((to & subMask) << m_codeBits) | m_codeMask;
    std::size_t taken = 0;
    const std::uint32_t* entries = m_entries.data();
    for (std::uint32_t b = firstBucket; b <= lastBucket; ++b) {
        const std::uint32_t* at = entries + m_bucketStart[b];
        const std::uint32_t* end = entries + m_bucketStart[b + 1];
        if (b == firstBucket) {
            // From the guess to the first entry at or above the window.
            const std::uint32_t* begin = at;
            at = entries + GuessInBucket(b, from);
            while (at > begin && at[-1] >= fromEntry)
                --at;
            while (at < end && *at < fromEntry)
                ++at;
        }
        for (; at < end; ++at) {
            if (b == lastBucket && *at > toEntry)
                break;
            if (++taken > limit)
                return false;
            codes.push_back(*at & m_codeMask);
        }
    }
    return true;
}

// In three passes over the windows, each without waiting on the last:
// their buckets, then those buckets' places in the index, then the
// entries. A window inside one bucket is answered from the kWindow entries
// about centred on its guess when they show the whole answer (they start
// below the window or at the bucket's start, and end above it or at the
// bucket's end); other windows are scanned (Collect).
bool CompactRatioTable::CollectEach(const double* lows, const double* highs, std::size_t count,
                                    std::size_t limit, std::vector<std::uint32_t>& codes,
                                    std::size_t* ends) const {
    // Set pass by pass (left uninitialized: the batch is on every plane's
    // way).
    struct Lookup {
        std::uint32_t from;
        std::uint32_t to;
        std::uint32_t first;   // the window's first entry
        std::uint32_t length;  // its entries, at most kWindow
        std::uint32_t start;   // the bucket's first entry and its size
        std::uint32_t size;
        bool compared;  // answered from the window, not scanned
    };
    std::array<Lookup, kBatch> lookups;
    count = std::min(count, kBatch);
    for (std::size_t i = 0; i < count; ++i) {
        Lookup& lookup = lookups[i];
        const double low = lows[i];
        const double high = highs[i];
        lookup.compared = false;
        if (empty() || !(low <= high) || !(low > 0.0))
            continue;
        lookup.from = FineKeyOf(low);
        lookup.to = FineKeyOf(high);
        lookup.compared = lookup.from >= m_firstFineKey && lookup.to <= m_lastFineKey &&
                          (lookup.from >> m_subBits) == (lookup.to >> m_subBits);
    }
    const std::uint32_t* entries = m_entries.data();
    for (std::size_t i = 0; i < count; ++i) {
        Lookup& lookup = lookups[i];
        if (!lookup.compared)
            continue;
        const std::size_t bucket = (lookup.from >> m_subBits) - m_firstBucketKey;
        lookup.start = m_bucketStart[bucket];
        lookup.size = m_bucketStart[bucket + 1] - lookup.start;
        const std::size_t guess = GuessInBucket(bucket, lookup.from);
        constexpr std::size_t kHalf = kWindow / 2;
        lookup.first = static_cast<std::uint32_t>(
            lookup.size <= kWindow ? lookup.start
                                   : std::clamp<std::size_t>(guess, lookup.start + kHalf,
                                                             lookup.start + lookup.size - kHalf) -
                                         kHalf);
        lookup.length = std::min<std::uint32_t>(lookup.size, kWindow);
        __builtin_prefetch(entries + lookup.first, 0, 3);
        __builtin_prefetch(entries + lookup.first + kWindow - 1, 0, 3);
    }
    const std::uint32_t subMask = (std::uint32_t{1} << m_subBits) - 1;
    for (std::size_t i = 0; i < count; ++i) {
        const Lookup& lookup = lookups[i];
        if (!lookup.compared) {
            if (!Collect(lows[i], highs[i], limit, codes))
                return false;
            ends[i] = codes.size();
            continue;
        }
        const std::uint32_t fromEntry = (lookup.from & subMask) << m_codeBits;
        const std::uint32_t toEntry = ((lookup.to & subMask) << m_codeBits) | m_codeMask;
        const std::uint32_t* window = entries + lookup.first;
        std::uint32_t below = 0;
        std::uint32_t inside = 0;
        for (std::uint32_t k = 0; k < kWindow; ++k) {
            const std::uint32_t valid = k < lookup.length ? 1 : 0;
            below += valid & (window[k] < fromEntry ? 1 : 0);
            inside += valid & (window[k] >= fromEntry ? 1 : 0) & (window[k] <= toEntry ? 1 : 0);
        }
        // Sorted entries: those before the window are below it when its
        // first is, and those after it above when its last is.
        const bool startsBelow = below > 0 || lookup.first == lookup.start;
        const bool endsAbove = below + inside < lookup.length ||
                               lookup.first + lookup.length == lookup.start + lookup.size;
        if (!startsBelow || !endsAbove) {
            if (!Collect(lows[i], highs[i], limit, codes))
                return false;
        } else if (inside > 0) {
            if (inside > limit)
                return false;
            for (std::uint32_t k = below; k < below + inside; ++k)
                codes.push_back(window[k] & m_codeMask);
        }
        ends[i] = codes.size();
    }
    return true;
}

}  // namespace tervane
