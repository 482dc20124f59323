// The parallel search: workers search the N1 values into records, free of
// hook calls, and the caller's thread commits the records in N1 order,
// making every hook call of the sequential search (search_engine.h) with
// its arguments: the stop polls up to each find, the find, the progress
// report after each N1. The limit is applied at commit, and a stop poll
// that says yes ends the search at that poll; the workers' later work is
// dropped. A slice is searched only up to the solutions the limit leaves
// it after the finds of the slices before it, and none is handed out once
// those finds hold the one that meets the limit, so that the workers do
// not search (nor buffer) past it. What a worker throws ends its work and
// reaches the caller's thread, if the commit comes to need that slice.
#include "solver/search_engine.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>

namespace tervane {

namespace {

// Slices of N1 values per worker: enough to balance the workers' loads.
constexpr int kSlicesPerWorker = 16;

// Records searched ahead of the one being committed, per worker: enough to
// keep every worker busy while an N1 with many finds is committed, few
// enough that the records' memory stays small.
constexpr int kSlicesAheadPerWorker = 4;

// The work (as one thread's time) left to the workers for which they are
// started before the search has run `alone` on the caller's thread (as
// much: a search of a millisecond or two starts no thread), and the share
// of it that pays for one worker's start.
constexpr std::chrono::nanoseconds kWorthWorkers = std::chrono::milliseconds(2);
constexpr std::chrono::nanoseconds kWorkPerWorker = std::chrono::microseconds(200);
// Below this per N1 the commit's own work per N1 (its polls and progress
// report) and the hand-overs take about what the workers save.
constexpr std::chrono::nanoseconds kMinWorkPerN1 = std::chrono::microseconds(5);
// Nor below this per solution: the commit hands each one over from its
// buffer (tens of nanoseconds), where the search alone finds one in a few
// when nearly every combination is one.
constexpr std::chrono::nanoseconds kMinWorkPerFind = std::chrono::nanoseconds(120);

// Whether the search, having run `elapsed` alone over `done` N1 values
// (the last in `perN1`, negative when its tables were not settled, with
// `findsPerN1` solutions each), goes on the workers for its `remaining` N1
// values: after `alone`, or earlier when the rest would take long enough,
// but only when an N1 takes long enough that the workers gain on the
// commit, which makes each N1's polls and progress report and hands every
// solution over on this thread all the same. Before any N1 is done nothing
// is known, and `alone` decides.
bool WorthWorkers(std::chrono::nanoseconds elapsed, int done, std::chrono::nanoseconds perN1,
                  double findsPerN1, int remaining, std::chrono::nanoseconds alone) {
    if (done == 0)
        return elapsed >= alone;
    const std::chrono::nanoseconds cost = perN1.count() >= 0 ? perN1 : elapsed / done;
    if (cost < kMinWorkPerN1 ||
        static_cast<double>(cost.count()) < findsPerN1 * kMinWorkPerFind.count())
        return false;
    return elapsed >= alone || (perN1.count() >= 0 && perN1 * remaining >= kWorthWorkers);
}

}  // namespace

bool SearchEngine::WorthThreads() const {
    return m_window != Window::Empty && !m_blockEmpty && m_pollsBelow[1] > 0 &&
           m_bounds.lower[0] < m_bounds.upper[0];
}

// The caller's engine has no outlet: its polls up to `end` are the
// sequential search's, made through the one polling function.
bool SearchEngine::CommitPolls(std::int64_t end) {
    return Polls(0, m_pollIndex, end);
}

namespace {

// One slice's finds on their way from its worker to the committing
// thread, guarded by the search's mutex.
struct SliceChannel {
    std::vector<std::vector<SliceFind>> finds;  // handed over, not yet committed
    std::int64_t found = 0;                     // every find handed over, committed or not
    std::int64_t pollsMade = 0;                 // every find before this poll is handed over
    bool done = false;
    std::exception_ptr failure;  // what the worker threw searching the slice
};

// The state the workers and the committing thread share.
class ParallelState {
public:
    // `solutionsLeft`: the solutions the commit may still hand over; the
    // one after them meets the limit and ends the search.
    ParallelState(int slices, int ahead, std::int64_t solutionsLeft)
        : m_channels(static_cast<std::size_t>(slices)), m_ahead(ahead), m_left(solutionsLeft) {}

    // A worker's next slice, once it is few enough ahead of the commit, and
    // its limit; -1 when there is none, the search has ended, or the finds
    // of the slices before it already hold the one that meets the limit
    // (nothing after that one is committed).
    std::pair<int, std::int64_t> NextSlice() {
        std::unique_lock lock(m_mutex);
        m_committed.wait(lock, [this] {
            return m_cancel.load() || m_next >= Slices() || m_next < m_committedSlices + m_ahead ||
                   LimitOf(m_next) < 0;
        });
        if (m_cancel.load() || m_next >= Slices() || LimitOf(m_next) < 0)
            return {-1, 0};
        const int slice = m_next++;
        return {slice, LimitOf(slice)};
    }

    std::int64_t Publish(int slice, std::vector<SliceFind>& finds, std::int64_t pollsMade,
                         bool done) {
        // An exact copy: the worker's buffer is reused, and what waits for
        // the commit takes no more memory than its finds.
        std::vector<SliceFind> copy(finds.begin(), finds.end());
        finds.clear();
        std::int64_t limit = 0;
        {
            const std::lock_guard lock(m_mutex);
            SliceChannel& channel = m_channels[static_cast<std::size_t>(slice)];
            channel.found += static_cast<std::int64_t>(copy.size());
            if (!copy.empty())
                channel.finds.push_back(std::move(copy));
            channel.pollsMade = pollsMade;
            channel.done = done;
            limit = LimitOf(slice);
        }
        m_handedOver.notify_one();
        return limit;
    }

    // A worker that threw while searching `slice`: the commit rethrows it
    // if it comes to need the slice.
    void Fail(int slice, std::exception_ptr failure) {
        {
            const std::lock_guard lock(m_mutex);
            m_channels[static_cast<std::size_t>(slice)].failure = std::move(failure);
        }
        m_handedOver.notify_one();
    }

    // Waits until the slice has something new, then takes it: its finds so
    // far into `finds`, and whether it is done; what its worker threw
    // instead, when it failed.
    std::exception_ptr Take(int slice, std::int64_t knownPolls,
                            std::vector<std::vector<SliceFind>>& finds, std::int64_t& pollsMade,
                            bool& done) {
        std::unique_lock lock(m_mutex);
        SliceChannel& channel = m_channels[static_cast<std::size_t>(slice)];
        m_handedOver.wait(lock, [&] {
            return channel.done || channel.failure || !channel.finds.empty() ||
                   channel.pollsMade > knownPolls;
        });
        finds.clear();
        if (channel.failure)
            return channel.failure;
        finds.swap(channel.finds);
        pollsMade = channel.pollsMade;
        done = channel.done;
        return nullptr;
    }

    void Committed(int slices) {
        {
            const std::lock_guard lock(m_mutex);
            m_committedSlices = slices;
        }
        // One slice more may be searched ahead: one waiting worker takes it.
        m_committed.notify_one();
    }

    void Cancel() {
        {
            const std::lock_guard lock(m_mutex);
            m_cancel.store(true);
        }
        m_committed.notify_all();
    }

    const std::atomic<bool>& Cancelled() const { return m_cancel; }

private:
    int Slices() const { return static_cast<int>(m_channels.size()); }
    // The finds `slice` may hand over before the one that meets the limit:
    // the solutions left less the finds of the slices before it, which only
    // grow (each slice's finds are the first of its own, in order), so the
    // limit only falls. Slices are few (a few dozen per worker).
    std::int64_t LimitOf(int slice) const {
        std::int64_t before = 0;
        for (int s = 0; s < slice; ++s)
            before += m_channels[static_cast<std::size_t>(s)].found;
        return m_left - before;
    }

    std::mutex m_mutex;
    std::condition_variable m_handedOver;  // a worker handed finds or polls over
    std::condition_variable m_committed;   // the commit moved on, or ended
    std::vector<SliceChannel> m_channels;
    const int m_ahead;
    const std::int64_t m_left;
    int m_next = 0;
    int m_committedSlices = 0;
    std::atomic<bool> m_cancel{false};
};

// A worker's outlet into its current slice's channel.
class ChannelOutlet final : public SliceOutlet {
public:
    ChannelOutlet(ParallelState& state, int slice) : m_state(state), m_slice(slice) {}
    std::int64_t Publish(std::vector<SliceFind>& finds, std::int64_t pollsMade,
                         bool done) override {
        return m_state.Publish(m_slice, finds, pollsMade, done);
    }

private:
    ParallelState& m_state;
    int m_slice;
};

}  // namespace

SearchResult SearchEngine::RunParallel(int threads, std::chrono::nanoseconds handOverEvery,
                                       std::chrono::nanoseconds alone) {
    const int lower = m_bounds.lower[0];
    const int upper = m_bounds.upper[0];
    // First on this thread alone, as Run does: a search done within
    // `alone` starts no thread, and one that meets its limit early never
    // builds the big three-gear table. A table that comes to pay on the way
    // is built on every thread, and at the latest once the search has
    // spent `alone` without it. It goes on the workers earlier when the N1
    // values searched with their tables in place show that the rest would
    // take long enough to pay for them (WorthWorkers). Cheap N1 values are
    // timed in groups: a clock read costs about as much as one of them.
    m_tableBuildThreads = threads;
    const auto started = std::chrono::steady_clock::now();
    if (threads > 1)
        m_buildTripleTableBy = started + alone;
    const auto tablesSettled = [this] {
        return !m_pairTablePending && !m_tripleTableWanted && !m_n4PerN3TableWanted;
    };
    constexpr int kMaxTimedTogether = 64;
    auto mark = started;  // when the N1 values since the last clock read began
    int sinceMark = 0;    // and how many they are
    int countAtMark = m_count;
    double findsPerN1 = 0.0;
    bool settledAtMark = tablesSettled();
    int timedTogether = 1;  // N1 values between clock reads
    // The time of an N1 alone, over the last group, when its tables were
    // settled; negative when not.
    std::chrono::nanoseconds perN1{-1};
    int first = lower;
    for (; first <= upper; ++first) {
        if (first < upper && (first == lower || sinceMark >= timedTogether)) {
            const auto now = std::chrono::steady_clock::now();
            if (sinceMark > 0) {
                perN1 = settledAtMark ? (now - mark) / sinceMark : std::chrono::nanoseconds(-1);
                findsPerN1 = static_cast<double>(m_count - countAtMark) / sinceMark;
                timedTogether = perN1.count() >= 0 && perN1 < kMinWorkPerN1
                                    ? std::min(2 * timedTogether, kMaxTimedTogether)
                                    : 1;
            }
            if (WorthWorkers(now - started, first - lower, perN1, findsPerN1, upper - first + 1,
                             alone))
                break;
            mark = now;
            sinceMark = 0;
            countAtMark = m_count;
            settledAtMark = tablesSettled();
        }
        m_n[0] = first;
        if (!SearchN2Loop())
            return {
                m_count, m_end.outcome, {TeethLeft(m_bounds, m_initialTeeth, m_end), m_rangesLeft}};
        m_hooks.ReportProgress(ProgressPercent(first, lower, upper));
        ++sinceMark;
    }
    if (first > upper || threads < 2)
        return {m_count, m_end.outcome, {TeethLeft(m_bounds, m_initialTeeth, m_end), m_rangesLeft}};

    // The rest in slices of consecutive N1 values, enough of them for the
    // workers to balance, few enough that each is worth its hand-overs; on
    // as many workers as the rest's estimate gives each a share worth its
    // start.
    // Where the limit will be met at the rate of solutions so far, the rest
    // ends for the workers: those N1 values are the ones sliced (a limit
    // met inside the first slice or two would leave the other workers
    // nothing to do).
    const int remaining = upper - first + 1;
    int span = remaining;
    const double solutionsLeft = static_cast<double>(m_maxSolutions) - m_count;
    if (findsPerN1 > 0.0 && solutionsLeft / findsPerN1 < remaining)
        span = std::max(1, static_cast<int>(std::ceil(solutionsLeft / findsPerN1)));
    int wanted = threads;
    if (perN1.count() >= 0)
        wanted =
            static_cast<int>(std::clamp<std::int64_t>((perN1 * span) / kWorkPerWorker, 2, threads));
    const int chunk = std::max(1, span / (wanted * kSlicesPerWorker));
    const int slices = (remaining + chunk - 1) / chunk;
    const int workers = std::min(wanted, slices);
    // Tables that pay are built now, before the workers start, and shared.
    if (m_pairTablePending)
        BuildPairTable();
    if (m_tripleTableWanted)
        BuildTripleTable(threads);
    if (m_n4PerN3TableWanted)
        BuildN4PerN3Table(threads);
    m_handOverEvery = handOverEvery;
    // With the count at or above the limit (a negative limit among them)
    // the next solution meets it.
    ParallelState state(slices, kSlicesAheadPerWorker * workers,
                        std::max<std::int64_t>(0, std::int64_t{m_maxSolutions} - m_count));

    const auto firstOf = [first, chunk](int slice) {
        return first + slice * chunk;
    };
    const auto lastOf = [first, chunk, upper](int slice) {
        return std::min(upper, first + (slice + 1) * chunk - 1);
    };
    // What a worker throws (the memory for its finds or its candidates
    // running out) ends its work and goes to the commit, which rethrows it
    // on the caller's thread if it comes to need that slice.
    const auto work = [&state, &firstOf, &lastOf](SearchEngine& engine) {
        for (auto [slice, limit] = state.NextSlice(); slice >= 0;
             std::tie(slice, limit) = state.NextSlice()) {
            try {
                ChannelOutlet outlet(state, slice);
                engine.SearchSlice(firstOf(slice), lastOf(slice), limit, outlet, state.Cancelled());
            } catch (...) {
                state.Fail(slice, std::current_exception());
                return;
            }
        }
    };
    // However the commit ends (a stop, the limit, a hook that throws, a
    // worker's failure), the workers are told to end and are joined before
    // anything they use goes (declared after all of it, the pool is
    // destroyed first).
    struct Pool {
        ParallelState& state;
        std::vector<std::unique_ptr<SearchEngine>> engines;
        std::vector<std::thread> threads;
        void Join() {
            state.Cancel();
            for (std::thread& thread : threads)
                thread.join();
            threads.clear();
        }
        ~Pool() { Join(); }
    } pool{state, {}, {}};
    // As many workers as the system starts; with none, the rest is searched
    // here, as Run does.
    for (int w = 0; w < workers; ++w) {
        pool.engines.push_back(std::unique_ptr<SearchEngine>(new SearchEngine(*this)));
        try {
            pool.threads.emplace_back(work, std::ref(*pool.engines.back()));
        } catch (const std::system_error&) {
            break;
        }
    }
    if (pool.threads.empty()) {
        for (m_n[0] = first; m_n[0] <= upper; ++m_n[0]) {
            if (!SearchN2Loop())
                break;
            m_hooks.ReportProgress(ProgressPercent(m_n[0], lower, upper));
        }
        return {m_count, m_end.outcome, {TeethLeft(m_bounds, m_initialTeeth, m_end), m_rangesLeft}};
    }

    // The commit. `n1` is the N1 value being committed; the polls of the
    // loops up to a poll are made N1 by N1, each N1's progress reported
    // once its last find is handed over: when a later poll is to be made (a
    // find after the last poll of an N1 is still that N1's; one of the next
    // N1 comes after its first poll), or when the slice is done.
    const std::int64_t pollsPerN1 = PollsBelow(1);
    const auto endOf = [lower, pollsPerN1](int n1) {
        return (std::int64_t{n1} - lower + 1) * pollsPerN1;
    };
    int n1 = first;
    const auto finishN1 = [&] {
        if (!CommitPolls(endOf(n1)))
            return false;
        m_hooks.ReportProgress(ProgressPercent(n1, lower, upper));
        ++n1;
        return true;
    };
    const auto commitUpTo = [&](std::int64_t poll) {
        while (poll > endOf(n1))
            if (!finishN1())
                return false;
        return CommitPolls(poll);
    };
    std::vector<std::vector<SliceFind>> finds;
    bool ended = false;
    for (int slice = 0; slice < slices && !ended; ++slice) {
        std::int64_t pollsMade = (std::int64_t{firstOf(slice)} - lower) * pollsPerN1;
        bool done = false;
        while (!done && !ended) {
            if (const std::exception_ptr failure =
                    state.Take(slice, pollsMade, finds, pollsMade, done)) {
                pool.Join();
                std::rethrow_exception(failure);
            }
            for (const std::vector<SliceFind>& block : finds) {
                for (const SliceFind& find : block) {
                    if (!commitUpTo(find.pollsBefore)) {
                        ended = true;
                        break;
                    }
                    if (m_count >= m_maxSolutions) {
                        m_end = {SearchOutcome::LimitReached, find.teeth};
                        ended = true;
                        break;
                    }
                    ++m_count;
                    // The worker's expressions, so the worker's values.
                    const double reduction = ComputeReduction(find.teeth);
                    m_hooks.AcceptSolution(ReductionDifference(reduction, m_target), reduction,
                                           find.teeth);
                }
                if (ended)
                    break;
            }
            if (!ended && !commitUpTo(pollsMade))
                ended = true;
        }
        while (!ended && n1 <= lastOf(slice))
            ended = !finishN1();
        if (!ended)
            state.Committed(slice + 1);
    }
    return {m_count, m_end.outcome, {TeethLeft(m_bounds, m_initialTeeth, m_end), m_rangesLeft}};
}

}  // namespace tervane
