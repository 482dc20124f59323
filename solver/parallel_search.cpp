// The parallel search: workers search the N1 values into records, free of
// hook calls, and the caller's thread commits the records in N1 order,
// making every hook call of the sequential search (search_engine.h) with
// its arguments: the stop polls up to each find, the find, the progress
// report after each N1. The limit is applied at commit, and a stop poll
// that says yes ends the search at that poll; the workers' later work is
// dropped.
#include "solver/search_engine.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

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

// One N1 value's finds on their way from its worker to the committing
// thread, guarded by the search's mutex.
struct SliceChannel {
    std::vector<SliceFind> finds;  // handed over, not yet committed
    std::int64_t pollsMade = 0;    // every find before this poll is handed over
    bool done = false;
};

// The state the workers and the committing thread share.
class ParallelState {
public:
    ParallelState(int slices, int ahead)
        : m_channels(static_cast<std::size_t>(slices)), m_ahead(ahead) {}

    // A worker's next slice, once it is few enough ahead of the commit;
    // -1 when there is none or the search has ended.
    int NextSlice() {
        std::unique_lock lock(m_mutex);
        m_committed.wait(lock, [this] {
            return m_cancel.load() || m_next >= Slices() || m_next < m_committedSlices + m_ahead;
        });
        if (m_cancel.load() || m_next >= Slices())
            return -1;
        return m_next++;
    }

    void Publish(int slice, std::vector<SliceFind>& finds, std::int64_t pollsMade, bool done) {
        {
            const std::lock_guard lock(m_mutex);
            SliceChannel& channel = m_channels[static_cast<std::size_t>(slice)];
            if (channel.finds.empty())
                channel.finds.swap(finds);
            else
                channel.finds.insert(channel.finds.end(), finds.begin(), finds.end());
            finds.clear();
            channel.pollsMade = pollsMade;
            channel.done = done;
        }
        m_handedOver.notify_one();
    }

    // Waits until the slice has something new, then takes it: its finds so
    // far into `finds`, and whether it is done.
    void Take(int slice, std::int64_t knownPolls, std::vector<SliceFind>& finds,
              std::int64_t& pollsMade, bool& done) {
        std::unique_lock lock(m_mutex);
        SliceChannel& channel = m_channels[static_cast<std::size_t>(slice)];
        m_handedOver.wait(lock, [&] {
            return channel.done || !channel.finds.empty() || channel.pollsMade > knownPolls;
        });
        finds.clear();
        finds.swap(channel.finds);
        pollsMade = channel.pollsMade;
        done = channel.done;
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

    std::mutex m_mutex;
    std::condition_variable m_handedOver;  // a worker handed finds or polls over
    std::condition_variable m_committed;   // the commit moved on, or ended
    std::vector<SliceChannel> m_channels;
    const int m_ahead;
    int m_next = 0;
    int m_committedSlices = 0;
    std::atomic<bool> m_cancel{false};
};

// A worker's outlet into its current slice's channel.
class ChannelOutlet final : public SliceOutlet {
public:
    ChannelOutlet(ParallelState& state, int slice) : m_state(state), m_slice(slice) {}
    void Publish(std::vector<SliceFind>& finds, std::int64_t pollsMade, bool done) override {
        m_state.Publish(m_slice, finds, pollsMade, done);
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
        return !m_pairTablePending && !m_tripleTableWanted;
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
    const int remaining = upper - first + 1;
    int wanted = threads;
    if (perN1.count() >= 0)
        wanted = static_cast<int>(
            std::clamp<std::int64_t>((perN1 * remaining) / kWorkPerWorker, 2, threads));
    const int chunk = std::max(1, remaining / (wanted * kSlicesPerWorker));
    const int slices = (remaining + chunk - 1) / chunk;
    const int workers = std::min(wanted, slices);
    // Tables that pay are built now, before the workers start, and shared.
    if (m_pairTablePending)
        BuildPairTable();
    if (m_tripleTableWanted)
        BuildTripleTable(threads);
    m_handOverEvery = handOverEvery;
    ParallelState state(slices, kSlicesAheadPerWorker * workers);

    const auto firstOf = [first, chunk](int slice) {
        return first + slice * chunk;
    };
    const auto lastOf = [first, chunk, upper](int slice) {
        return std::min(upper, first + (slice + 1) * chunk - 1);
    };
    const auto work = [&state, &firstOf, &lastOf](SearchEngine& engine) {
        for (int slice = state.NextSlice(); slice >= 0; slice = state.NextSlice()) {
            ChannelOutlet outlet(state, slice);
            engine.SearchSlice(firstOf(slice), lastOf(slice), outlet, state.Cancelled());
        }
    };
    // However the commit ends (a stop, the limit, a hook that throws), the
    // workers are told to end and are joined before anything they use goes
    // (declared after all of it, the pool is destroyed first).
    struct Pool {
        ParallelState& state;
        std::vector<std::unique_ptr<SearchEngine>> engines;
        std::vector<std::thread> threads;
        ~Pool() {
            state.Cancel();
            for (std::thread& thread : threads)
                thread.join();
        }
    } pool{state, {}, {}};
    for (int w = 0; w < workers; ++w) {
        pool.engines.push_back(std::unique_ptr<SearchEngine>(new SearchEngine(*this)));
        pool.threads.emplace_back(work, std::ref(*pool.engines.back()));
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
    std::vector<SliceFind> finds;
    bool ended = false;
    for (int slice = 0; slice < slices && !ended; ++slice) {
        std::int64_t pollsMade = (std::int64_t{firstOf(slice)} - lower) * pollsPerN1;
        bool done = false;
        while (!done && !ended) {
            state.Take(slice, pollsMade, finds, pollsMade, done);
            for (const SliceFind& find : finds) {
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
                m_hooks.AcceptSolution(find.difference, find.reduction, find.teeth);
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
