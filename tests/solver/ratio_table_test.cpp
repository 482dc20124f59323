// The quotient tables the search looks N4..N6 up in: the exact table finds
// exactly the quotients of a window, the compact one every quotient and
// only near neighbours, and both refuse what they cannot hold.
#include "solver/ratio_table.h"
#include "solver/compact_ratio_table.h"
#include "solver/phases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <random>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace tervane {
namespace {

// The table must find exactly the stored quotients inside a window, for
// windows anywhere, including at and between equal quotients; its quick
// probe may answer "maybe" for an empty window but never "no" for one that
// holds a quotient. Tables of N6 / N5 and of N4 N6 / N5.
TEST(RatioTable, CollectsExactlyTheQuotientsInTheWindow) {
    std::mt19937_64 rng(0x5eed0008);
    const auto pick = [&rng](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    for (int round = 0; round < 90; ++round) {
        const bool triples = round % 3 == 2;
        const int lower4 = triples ? pick(1, 40) : 1, upper4 = lower4 + (triples ? pick(0, 12) : 0);
        const int width = triples ? 12 : 30;
        const int lower5 = pick(1, 40), upper5 = lower5 + pick(0, width);
        const int lower6 = pick(1, 40), upper6 = lower6 + pick(0, width);
        const RatioTable table = triples
                                     ? RatioTable(lower4, upper4, lower5, upper5, lower6, upper6)
                                     : RatioTable(lower5, upper5, lower6, upper6);
        ASSERT_FALSE(table.empty());
        const auto quotient = [](int n4, int n5, int n6) {
            return static_cast<double>(n4) * n6 / n5;
        };
        for (int query = 0; query < 50; ++query) {
            // Ends on stored quotients, next to them, or anywhere.
            const auto end = [&] {
                const double q =
                    quotient(pick(lower4, upper4), pick(lower5, upper5), pick(lower6, upper6));
                switch (pick(0, 4)) {
                case 0:
                    return std::nextafter(q, 0.0);
                case 1:
                    return std::nextafter(q, 1e9);
                case 2:
                    return std::uniform_real_distribution<double>(-1.0, 80.0)(rng);
                default:
                    return q;
                }
            };
            double low = end(), high = end();
            if (low > high && pick(0, 3) != 0)
                std::swap(low, high);
            std::vector<std::uint32_t> got;
            ASSERT_TRUE(table.Collect(low, high, std::numeric_limits<std::size_t>::max(), got));
            std::sort(got.begin(), got.end());
            std::vector<std::tuple<int, int, int>> gotTriples, wantTriples;
            for (std::uint32_t code : got)
                gotTriples.emplace_back(table.N4Of(code), table.N5Of(code), table.N6Of(code));
            for (int n4 = lower4; n4 <= upper4; ++n4)
                for (int n5 = lower5; n5 <= upper5; ++n5)
                    for (int n6 = lower6; n6 <= upper6; ++n6) {
                        const double q = quotient(n4, n5, n6);
                        if (low <= q && q <= high)
                            wantTriples.emplace_back(n4, n5, n6);
                    }
            ASSERT_EQ(gotTriples, wantTriples) << "window " << low << " .. " << high;
            if (!wantTriples.empty()) {
                ASSERT_TRUE(table.MayHold(low, high)) << "window " << low << " .. " << high;
            }
        }
    }
}

// The probe is worth asking only if it turns down narrow windows that miss
// every quotient, both between quotients and outside their span.
TEST(RatioTable, ProbeTurnsDownNarrowWindowsWithoutQuotients) {
    const RatioTable pairs(10, 20, 10, 20);  // quotients 0.5 .. 2, none in (1, 1.05)
    EXPECT_FALSE(pairs.MayHold(1.01, 1.0101));
    EXPECT_FALSE(pairs.MayHold(0.1, 0.4));
    EXPECT_FALSE(pairs.MayHold(2.1, 3.0));
    EXPECT_TRUE(pairs.MayHold(1.0, 1.0));
    const RatioTable triples(2, 3, 10, 20, 10, 20);  // 2 .. 6 times those
    EXPECT_FALSE(triples.MayHold(2.02, 2.0202));
    EXPECT_TRUE(triples.MayHold(3.0, 3.0));  // 3 * 15 / 15
}

TEST(RatioTable, ReportsOverflowAndStaysEmptyWhenItCannotOrderTheQuotients) {
    const RatioTable table(10, 20, 10, 20);
    std::vector<std::uint32_t> pairs;
    EXPECT_FALSE(table.Collect(0.0, 10.0, 120, pairs));  // 121 quotients
    pairs.clear();
    EXPECT_TRUE(table.Collect(0.0, 10.0, 121, pairs));
    EXPECT_EQ(pairs.size(), 121u);

    EXPECT_TRUE(RatioTable(0, 5, 1, 5).empty());        // zero counts
    EXPECT_TRUE(RatioTable(3, 2, 1, 5).empty());        // empty range
    EXPECT_TRUE(RatioTable(1, 1000, 1, 1000).empty());  // too many pairs
}

// The compact table returns every triple whose quotient is in the window,
// and nothing further off than its key's step, for a table of more entries
// than the exact table holds, built on one thread or several, looked up one
// window at a time or many at once.
TEST(CompactRatioTable, CollectsEveryQuotientInTheWindowAndOnlyNeighbours) {
    std::mt19937_64 rng(0x5eed000f);
    const auto pick = [&rng](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    for (int round = 0; round < 6; ++round) {
        const int lower4 = pick(1, 30), upper4 = lower4 + (round < 2 ? 65 : pick(0, 12));
        const int lower5 = pick(1, 30), upper5 = lower5 + (round < 2 ? 65 : pick(0, 12));
        const int lower6 = pick(1, 30), upper6 = lower6 + (round < 2 ? 65 : pick(0, 12));
        const CompactRatioTable table(lower4, upper4, lower5, upper5, lower6, upper6);
        ASSERT_FALSE(table.empty());
        // Built on several threads it is the same table.
        const CompactRatioTable builtInParts(lower4, upper4, lower5, upper5, lower6, upper6, 3);
        struct Triple {
            int n4, n5, n6;
            double q;
        };
        std::vector<Triple> all;
        for (int n4 = lower4; n4 <= upper4; ++n4)
            for (int n5 = lower5; n5 <= upper5; ++n5)
                for (int n6 = lower6; n6 <= upper6; ++n6)
                    all.push_back({n4, n5, n6, static_cast<double>(n4) * n6 / n5});
        if (round < 2) {
            ASSERT_GT(all.size(), std::size_t{1} << 17);
        }
        std::vector<double> lows, highs;
        std::vector<std::vector<std::uint32_t>> answers;
        for (int query = 0; query < 40; ++query) {
            const Triple& on =
                all[static_cast<std::size_t>(pick(0, static_cast<int>(all.size()) - 1))];
            double low = on.q, high = on.q;
            switch (query % 4) {
            case 0:
                break;
            case 1:
                low = std::nextafter(on.q, 1e9);  // just above a quotient
                high = low * (1 + 1e-7);
                break;
            case 2:
                low = on.q * (1 - 1e-9);
                high = on.q * (1 + 3e-6);
                break;
            default:
                low = std::uniform_real_distribution<double>(0.0, 80.0)(rng);
                high = low * 1.0001;
                break;
            }
            std::vector<std::uint32_t> got;
            ASSERT_TRUE(table.Collect(low, high, std::numeric_limits<std::size_t>::max(), got));
            std::vector<std::uint32_t> gotInParts;
            ASSERT_TRUE(builtInParts.Collect(low, high, std::numeric_limits<std::size_t>::max(),
                                             gotInParts));
            ASSERT_EQ(gotInParts, got);
            lows.push_back(low);
            highs.push_back(high);
            answers.push_back(got);
            std::vector<std::tuple<int, int, int>> gotTriples;
            for (std::uint32_t code : got)
                gotTriples.emplace_back(table.N4Of(code), table.N5Of(code), table.N6Of(code));
            std::sort(gotTriples.begin(), gotTriples.end());
            for (const Triple& t : all) {
                const bool found = std::binary_search(gotTriples.begin(), gotTriples.end(),
                                                      std::tuple{t.n4, t.n5, t.n6});
                if (low <= t.q && t.q <= high) {
                    ASSERT_TRUE(found)
                        << t.n4 << ' ' << t.n5 << ' ' << t.n6 << " in " << low << " .. " << high;
                } else if (found) {
                    ASSERT_TRUE(t.q >= low * (1 - 1e-6) && t.q <= high * (1 + 1e-6))
                        << "far neighbour " << t.q << " for " << low << " .. " << high;
                }
            }
        }
        // The windows looked up at once (the last batch short) give what
        // one lookup each gives, window by window; a window with more
        // codes than the limit fails the batch.
        for (std::size_t first = 0; first < lows.size(); first += CompactRatioTable::kBatch / 2) {
            const std::size_t count = std::min(lows.size() - first, CompactRatioTable::kBatch / 2);
            std::vector<std::uint32_t> codes;
            std::vector<std::size_t> ends(count);
            ASSERT_TRUE(table.CollectEach(&lows[first], &highs[first], count,
                                          std::numeric_limits<std::size_t>::max(), codes,
                                          ends.data()));
            std::size_t from = 0;
            for (std::size_t i = 0; i < count; ++i) {
                std::vector<std::uint32_t> window(
                    codes.begin() + static_cast<std::ptrdiff_t>(from),
                    codes.begin() + static_cast<std::ptrdiff_t>(ends[i]));
                std::vector<std::uint32_t> want = answers[first + i];
                std::sort(window.begin(), window.end());
                std::sort(want.begin(), want.end());
                ASSERT_EQ(window, want)
                    << "window " << lows[first + i] << " .. " << highs[first + i];
                from = ends[i];
                if (!want.empty()) {
                    std::vector<std::uint32_t> limited;
                    std::size_t end = 0;
                    EXPECT_FALSE(table.CollectEach(&lows[first + i], &highs[first + i], 1,
                                                   want.size() - 1, limited, &end));
                }
            }
        }
        EXPECT_LE(table.MemoryBytes(), CompactRatioTable::kMaxBytes);
    }
    // Four bytes an entry and the index, in whole huge pages; beyond the
    // bound the table is not built.
    const CompactRatioTable big(12, 200, 12, 200, 12, 200);
    ASSERT_FALSE(big.empty());
    const std::size_t triples = std::size_t{189} * 189 * 189;
    EXPECT_LE(big.MemoryBytes(), triples * 4 + triples / 4 + (std::size_t{4} << 20));
    EXPECT_TRUE(CompactRatioTable(1, 520, 1, 520, 1, 520).empty());
    EXPECT_TRUE(CompactRatioTable(0, 10, 1, 10, 1, 10).empty());
}

// The table's building runs in phases on several threads. A part that
// throws (its memory running out) must not end the program nor leave the
// others waiting at a barrier: every part ran the phase before, none
// starts a later one, and the exception comes to the caller's thread.
TEST(TablePhases, AThrowingPartEndsEveryPartAndReachesTheCaller) {
    for (const std::size_t threads : {1, 2, 3, 8}) {
        for (const std::size_t throwingPart : {std::size_t{0}, threads - 1}) {
            std::atomic<int> first{0}, second{0}, third{0};
            std::atomic<std::size_t> partsSeen{0};
            const auto count = [&](std::size_t, std::size_t parts) {
                partsSeen = parts;
                ++first;
            };
            const auto fail = [&](std::size_t part, std::size_t) {
                ++second;
                if (part == throwingPart)
                    throw std::bad_alloc();
            };
            const auto later = [&](std::size_t, std::size_t) {
                ++third;
            };
            EXPECT_THROW(InPhases(threads, count, fail, later), std::bad_alloc)
                << threads << " threads";
            EXPECT_EQ(first, static_cast<int>(partsSeen));
            // A part may begin the failing phase before the throw or skip it.
            EXPECT_GE(second, 1);
            EXPECT_LE(second, static_cast<int>(partsSeen));
            EXPECT_EQ(third, 0) << threads << " threads";
        }
    }
    // Without a throw every part runs every phase, and the caller goes on.
    std::atomic<int> runs{0};
    const auto phase = [&](std::size_t, std::size_t) {
        ++runs;
    };
    InPhases(4, phase, phase);
    EXPECT_GE(runs, 2);
    EXPECT_EQ(runs % 2, 0);
}

}  // namespace
}  // namespace tervane
