#include "report/thread_chart.h"

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

namespace tervane::report {

namespace {

std::vector<ChartThread> Pitches(std::initializer_list<const char*> numbers, const char* unit) {
    std::vector<ChartThread> threads;
    for (const char* number : numbers) {
        const std::string text = std::string(number) + unit;
        threads.push_back({text, text});
    }
    return threads;
}

std::vector<NamedThreadList> MakeLists() {
    std::vector<NamedThreadList> lists;
    lists.push_back({"iso-coarse", "ISO metric coarse pitches, 0.2 to 6 mm",
                     Pitches({"0.2", "0.25", "0.3", "0.35", "0.4",  "0.45", "0.5",  "0.6",
                              "0.7", "0.75", "0.8", "1",    "1.25", "1.5",  "1.75", "2",
                              "2.5", "3",    "3.5", "4",    "4.5",  "5",    "5.5",  "6"},
                             "mm")});
    lists.push_back(
        {"iso-fine", "ISO metric fine pitches, 0.2 to 4 mm",
         Pitches({"0.2", "0.25", "0.35", "0.5", "0.75", "1", "1.25", "1.5", "2", "3", "4"}, "mm")});
    lists.push_back({"tpi", "threads per inch, 4 to 80 (the Unified and Whitworth counts)",
                     Pitches({"4",  "4.5", "5",  "6",  "7",  "8",  "9",  "10", "11", "11.5", "12",
                              "13", "14",  "16", "18", "19", "20", "22", "24", "26", "27",   "28",
                              "32", "36",  "40", "44", "48", "56", "64", "72", "80"},
                             "tpi")});
    // British Association threads: 0.9^n mm, rounded as the standard has them.
    NamedThreadList ba{"ba", "British Association, 0BA to 10BA", {}};
    const char* baPitches[] = {"1",    "0.9",  "0.81", "0.73", "0.66", "0.59",
                               "0.53", "0.48", "0.43", "0.39", "0.35"};
    for (int n = 0; n <= 10; ++n)
        ba.threads.push_back({std::to_string(n) + "BA", std::string(baPitches[n]) + "mm"});
    lists.push_back(std::move(ba));
    lists.push_back({"module", "module worms, 0.5 to 3",
                     Pitches({"0.5", "0.75", "1", "1.25", "1.5", "1.75", "2", "2.5", "3"}, "mod")});
    lists.push_back(
        {"dp", "diametral pitch worms, 8 to 48",
         Pitches({"8", "10", "12", "14", "16", "18", "20", "24", "32", "40", "48"}, "dp")});
    return lists;
}

std::string Trim(std::string_view text) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// The half width of a problem's window relative to its target, in ppm.
double WindowPpm(const ChangeGearProblem& problem) {
    const double amount = problem.accuracy.amount.ToDouble();
    return problem.accuracy.kind == AccuracyKind::Relative
               ? amount
               : amount / problem.target.ToDouble() * 1e6;
}

// A row's search: only the best trains are charted, and they all lie in
// the narrowest window that holds as many, so the window grows tenfold
// from 1 ppm until it holds the trains kept (or is the one asked for). A
// wide window over a large set holds millions of trains; the first few
// decades hold the chart's. `found` then counts the window searched last.
ChangeGearResult SearchRow(const ChangeGearProblem& problem, const ChangeGearHooks& hooks) {
    const double asked = WindowPpm(problem);
    for (std::int64_t ppm = 1; static_cast<double>(ppm) < asked; ppm *= 10) {
        ChangeGearProblem narrow = problem;
        narrow.accuracy = {AccuracyKind::Relative, Rational{ppm, 1}};
        ChangeGearResult result = SearchChangeGears(narrow, hooks);
        if (result.stopped || result.found >= problem.maxTrains)
            return result;
    }
    return SearchChangeGears(problem, hooks);
}

}  // namespace

std::array<int, kMaxChangeGears> BanjoPlaces(const ChangeGearTeeth& t) {
    const int gears = GearsUsed(t);
    if (gears <= 2)
        return {t[0], 0, 0, 0, 0, t[1]};
    if (gears <= 4)
        return {t[0], t[1], t[2], 0, 0, t[3]};
    return t;
}

const std::vector<NamedThreadList>& NamedThreadLists() {
    static const std::vector<NamedThreadList> lists = MakeLists();
    return lists;
}

std::vector<ChartThread> ReadThreadList(std::string_view text, std::string& error) {
    std::vector<ChartThread> threads;
    std::set<std::string> seen;
    const auto add = [&](const ChartThread& thread) {
        if (seen.insert(thread.label).second)
            threads.push_back(thread);
    };
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string item = Trim(text.substr(start, comma - start));
        start = comma + 1;
        if (item.empty()) {
            error = "expected a pitch (1.25mm, 8tpi, 1.5mod, 16dp) or a list name between commas";
            return {};
        }
        const auto& lists = NamedThreadLists();
        const auto named = std::find_if(lists.begin(), lists.end(),
                                        [&](const NamedThreadList& l) { return item == l.name; });
        if (named != lists.end()) {
            for (const ChartThread& thread : named->threads)
                add(thread);
            continue;
        }
        const PitchRead pitch = ReadPitch(item);
        if (!pitch.value) {
            std::string names;
            for (const NamedThreadList& list : lists)
                names += std::string(names.empty() ? "" : ", ") + list.name;
            error = "'" + item + "' is neither a pitch (1.25mm, 8tpi, 1.5mod, 16dp) nor a list (";
            error += names;
            error += ')';
            return {};
        }
        const std::string canonical = FormatPitch(*pitch.value);
        add({canonical, canonical});
    }
    return threads;
}

int GearChanges(const ChangeGearTeeth& a, const ChangeGearTeeth& b) {
    const auto pa = BanjoPlaces(a), pb = BanjoPlaces(b);
    int changes = 0;
    for (int i = 0; i < kMaxChangeGears; ++i)
        changes += pa[i] != pb[i];
    return changes;
}

std::vector<int> FewestChanges(const std::vector<std::vector<ChangeGearTeeth>>& candidates) {
    // cost[i]: (changes, summed places) of the best path ending at
    // candidate i of the current row; from[r][i] the candidate before it.
    using Cost = std::pair<long long, long long>;
    std::vector<int> chosen(candidates.size(), -1);
    std::vector<std::vector<int>> from(candidates.size());
    std::vector<Cost> cost;
    int previous = -1;  // the last row with candidates
    for (std::size_t r = 0; r < candidates.size(); ++r) {
        const auto& row = candidates[r];
        if (row.empty())
            continue;
        std::vector<Cost> next(row.size());
        from[r].assign(row.size(), -1);
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (previous < 0) {
                next[i] = {0, static_cast<long long>(i)};
                continue;
            }
            const auto& before = candidates[static_cast<std::size_t>(previous)];
            Cost best{std::numeric_limits<long long>::max(), 0};
            for (std::size_t j = 0; j < before.size(); ++j) {
                const Cost c{cost[j].first + GearChanges(before[j], row[i]),
                             cost[j].second + static_cast<long long>(i)};
                if (c < best) {
                    best = c;
                    from[r][i] = static_cast<int>(j);
                }
            }
            next[i] = best;
        }
        cost = std::move(next);
        previous = static_cast<int>(r);
    }
    if (previous < 0)
        return chosen;
    int at = static_cast<int>(std::min_element(cost.begin(), cost.end()) - cost.begin());
    for (int r = previous; r >= 0; --r) {
        if (candidates[static_cast<std::size_t>(r)].empty())
            continue;
        chosen[static_cast<std::size_t>(r)] = at;
        at = from[static_cast<std::size_t>(r)][static_cast<std::size_t>(at)];
    }
    return chosen;
}

ThreadChart BuildThreadChart(const ChangeGearRequest& base, const std::vector<ChartThread>& threads,
                             bool fewestChanges, int undercutTeeth, const ChangeGearHooks& hooks,
                             PreparedChangeGears& refused) {
    ThreadChart chart;
    chart.fewestChanges = fewestChanges;
    refused = {};
    const int rows = static_cast<int>(threads.size());
    for (int r = 0; r < rows; ++r) {
        ChangeGearRequest request = base;
        request.thread = threads[static_cast<std::size_t>(r)].pitch;
        request.target.clear();
        request.arrangements = false;
        ChartRow row;
        row.thread = threads[static_cast<std::size_t>(r)];
        row.prepared = PrepareChangeGears(request, undercutTeeth);
        if (!row.prepared.error.empty()) {
            refused = row.prepared;
            chart.rows.clear();
            return chart;
        }
        ChangeGearHooks inner;
        inner.stop = hooks.stop;
        inner.progress = [&, r](int percent, std::int64_t found) {
            if (hooks.progress)
                hooks.progress((r * 100 + percent) / std::max(1, rows), found);
        };
        row.result = SearchRow(row.prepared.problem, inner);
        chart.stopped = row.result.stopped;
        chart.rows.push_back(std::move(row));
        if (chart.stopped)
            break;
    }
    // Each row's candidates: its best train, or for the fewest changes the
    // arrangements of its best trains in their order.
    std::vector<std::vector<ChangeGearTeeth>> candidates;
    std::vector<std::vector<std::size_t>> trainOf;
    for (const ChartRow& row : chart.rows) {
        std::vector<ChangeGearTeeth> teeth;
        std::vector<std::size_t> train;
        const std::size_t most =
            fewestChanges ? static_cast<std::size_t>(std::max(1, row.prepared.problem.maxTrains))
                          : 1;
        for (std::size_t t = 0; t < row.result.trains.size() && teeth.size() < most; ++t) {
            const std::vector<ChangeGearTeeth> each =
                fewestChanges ? Arrangements(row.result.trains[t], row.prepared.problem)
                              : std::vector<ChangeGearTeeth>{row.result.trains[t].teeth};
            for (const ChangeGearTeeth& arrangement : each) {
                if (teeth.size() >= most)
                    break;
                teeth.push_back(arrangement);
                train.push_back(t);
            }
        }
        candidates.push_back(std::move(teeth));
        trainOf.push_back(std::move(train));
    }
    const std::vector<int> chosen = FewestChanges(candidates);
    const ChangeGearTeeth* last = nullptr;
    for (std::size_t r = 0; r < chart.rows.size(); ++r) {
        if (chosen[r] < 0)
            continue;
        const auto c = static_cast<std::size_t>(chosen[r]);
        ChangeGearTrain train = chart.rows[r].result.trains[trainOf[r][c]];
        train.teeth = candidates[r][c];
        chart.rows[r].charted = train;
        if (last)
            chart.changes += GearChanges(*last, candidates[r][c]);
        last = &candidates[r][c];
    }
    return chart;
}

}  // namespace tervane::report
