#include "report/solution_output.h"

#include "common/atomic_file.h"
#include "common/number_text.h"
#include "report/output_sink.h"
#include "report/value_text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <optional>
#include <span>
#include <sstream>

namespace tervane::report {

namespace {

char* WriteInteger(char* out, int value) {
    return std::to_chars(out, out + 12, value).ptr;
}

char* WriteLine(char* out, GearTrainConfig config, const FoundSolution& s) {
    if (!s.keyed)
        return WriteSolutionLine(out, config, s.difference, s.reduction, s.teeth);
    ListOrderKey key;
    key.printed = s.printed;
    for (int g = 0; g < GearCount(config); ++g)
        key.teeth[static_cast<std::size_t>(g)] =
            static_cast<std::uint32_t>(s.teeth[static_cast<std::size_t>(g)]);
    return WriteSolutionLine(out, config, key);
}

std::string_view OutcomeName(SearchOutcome outcome) {
    switch (outcome) {
    case SearchOutcome::Finished:
        return "finished";
    case SearchOutcome::LimitReached:
        return "limit_reached";
    case SearchOutcome::Stopped:
        return "stopped";
    }
    return "finished";
}

}  // namespace

namespace {

// Search order is ascending (N1, ..., N6), so a stable sort on the printed
// part of the key alone gives the whole key's order.
bool InSearchOrder(const std::vector<FoundSolution>& solutions) {
    for (std::size_t i = 1; i < solutions.size(); ++i)
        if (!(solutions[i - 1].teeth < solutions[i].teeth))
            return false;
    return true;
}

// The printed part of a key is difference * 10^10 + reduction, in
// thousandths; renumbered densely, as (difference - least) * span +
// (reduction - least), it orders the same and takes a few bits only.
class DenseKeys {
public:
    explicit DenseKeys(const std::vector<FoundSolution>& solutions) {
        for (const FoundSolution& s : solutions) {
            m_lowDifference = std::min(m_lowDifference, s.printed / kReductionScale);
            m_lowReduction = std::min(m_lowReduction, s.printed % kReductionScale);
            m_highDifference = std::max(m_highDifference, s.printed / kReductionScale);
            m_highReduction = std::max(m_highReduction, s.printed % kReductionScale);
        }
        m_span = m_highReduction - m_lowReduction + 1;
    }
    std::uint64_t largest() const {
        return (m_highDifference - m_lowDifference) * m_span + m_span - 1;
    }
    std::uint64_t operator()(const FoundSolution& s) const {
        return (s.printed / kReductionScale - m_lowDifference) * m_span +
               (s.printed % kReductionScale - m_lowReduction);
    }

private:
    static constexpr std::uint64_t kReductionScale = 10'000'000'000;
    std::uint64_t m_lowDifference = UINT64_MAX;
    std::uint64_t m_lowReduction = UINT64_MAX;
    std::uint64_t m_highDifference = 0;
    std::uint64_t m_highReduction = 0;
    std::uint64_t m_span = 1;
};

// A stable least-significant-digit radix sort of the solutions themselves
// on their dense keys, 11 bits a pass (the counts stay in the first-level
// cache), as many passes as the largest key needs. Each pass reads the
// solutions in order and writes them to a few thousand places that each
// advance in order, which memory serves far faster than fetching them one
// by one in list order.
void RadixSortByPrinted(std::vector<FoundSolution>& solutions) {
    constexpr int kDigitBits = 11;
    constexpr std::size_t kBuckets = std::size_t{1} << kDigitBits;
    const DenseKeys keyOf(solutions);
    std::vector<FoundSolution> scratch;
    std::array<std::uint32_t, kBuckets + 1> start{};
    for (int shift = 0; shift < 64 && (keyOf.largest() >> shift) != 0; shift += kDigitBits) {
        scratch.resize(solutions.size());
        start.fill(0);
        for (const FoundSolution& s : solutions)
            ++start[((keyOf(s) >> shift) & (kBuckets - 1)) + 1];
        for (std::size_t b = 1; b <= kBuckets; ++b)
            start[b] += start[b - 1];
        for (const FoundSolution& s : solutions)
            scratch[start[(keyOf(s) >> shift) & (kBuckets - 1)]++] = s;
        solutions.swap(scratch);
    }
}

}  // namespace

void PutInListOrder(GearTrainConfig config, std::vector<FoundSolution>& solutions) {
    bool keyed = true;
    for (FoundSolution& s : solutions) {
        const std::optional<ListOrderKey> key =
            ListOrderKeyOf(config, s.difference, s.reduction, s.teeth);
        s.keyed = key.has_value();
        s.printed = key ? key->printed : 0;
        keyed = keyed && s.keyed;
    }
    if (keyed && InSearchOrder(solutions)) {
        RadixSortByPrinted(solutions);
        return;
    }
    std::vector<std::string> lines;
    lines.reserve(solutions.size());
    for (const FoundSolution& s : solutions)
        lines.push_back(FormatSolutionLine(config, s.difference, s.reduction, s.teeth));
    std::vector<std::size_t> order(solutions.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&lines](std::size_t a, std::size_t b) {
        return SolutionLineLess(lines[a], lines[b]);
    });
    std::vector<FoundSolution> sorted;
    sorted.reserve(solutions.size());
    for (const std::size_t i : order)
        sorted.push_back(solutions[i]);
    solutions = std::move(sorted);
}

namespace {

// Calls `write` with each solution's place and the solution, in list
// order, while the sink takes the output.
template <typename Write>
void ForEachInListOrder(const SearchReport& report, OutputSink& out, Write write) {
    for (std::size_t i = 0; i < report.solutions.size(); ++i) {
        if (out.failed())
            return;
        write(i, report.solutions[i]);
    }
}

// The caller's text for the solution at place i, or nullptr.
const std::string* ExtraAt(const std::vector<std::string>& extras, std::size_t i) {
    return i < extras.size() ? &extras[i] : nullptr;
}

// A number of the report in json: nlohmann::json's own number for a finite
// value; one that is not finite, which json cannot hold as a number, as
// the string "inf", "-inf" or "nan".
void SetJsonNumber(nlohmann::ordered_json& slot, double value) {
    if (std::isfinite(value))
        slot = value;
    else
        slot = FormatGeneral(value);
}

// A dumped object with the caller's members (text that starts with a
// comma, see ReportExtras) put in before its closing brace.
void AppendWithMembers(OutputSink& out, const std::string& object, const std::string* members) {
    if (!members) {
        out.Append(object);
        return;
    }
    out.Append(std::string_view(object).substr(0, object.size() - 1));
    out.Append(*members);
    out.Append("}");
}

using Json = nlohmann::ordered_json;

// The solutions' json objects, {"line", "difference", "reduction",
// "teeth"}, a block of them at a time: the block's objects are made once
// and filled in place for each block in turn (their members keep their
// storage), and a block without the caller's members is dumped as one
// array. A million solutions thus cost the objects of one block, not a
// document of a gigabyte.
class SolutionBlock {
public:
    // Few enough that the block's objects and their text stay in the
    // processor's cache: a block of 4096 takes a third longer to write.
    static constexpr std::size_t kSize = 128;

    explicit SolutionBlock(GearTrainConfig config) : m_config(config) {
        m_prototype["line"] = std::string();
        m_prototype["difference"] = 0.0;
        m_prototype["reduction"] = 0.0;
        m_prototype["teeth"] = Json(std::vector<int>(static_cast<std::size_t>(GearCount(config))));
    }

    // Fills the block with `solutions` (at most kSize).
    void Fill(std::span<const FoundSolution> solutions) {
        Json::array_t& objects = m_objects.get_ref<Json::array_t&>();
        objects.resize(solutions.size(), m_prototype);
        for (std::size_t k = 0; k < solutions.size(); ++k) {
            // The members in the prototype's order.
            auto member = objects[k].get_ref<Json::object_t&>().begin();
            const FoundSolution& s = solutions[k];
            char line[kMaxSolutionLineChars];
            member->second.get_ref<std::string&>().assign(line, WriteLine(line, m_config, s));
            SetJsonNumber((++member)->second, s.difference);
            SetJsonNumber((++member)->second, s.reduction);
            Json::array_t& teeth = (++member)->second.get_ref<Json::array_t&>();
            for (std::size_t g = 0; g < teeth.size(); ++g)
                teeth[g] = s.teeth[g];
        }
    }

    // The block as nlohmann::json dumps it: an array of the objects.
    std::string DumpAll() const { return m_objects.dump(); }
    // One object of the block.
    std::string Dump(std::size_t k) const { return m_objects[k].dump(); }

private:
    GearTrainConfig m_config;
    Json m_prototype;
    Json m_objects = Json::array();
};

// The document {"config", "outcome", "count", "solutions": [...]} that
// nlohmann::json dumps, written as it goes rather than built whole: the
// document is dumped with its list empty and opened there, and the
// solutions are dumped a block at a time into the list. The caller's
// members (text, see ReportExtras) go in where they belong.
void WriteJson(const SearchReport& report, OutputSink& out) {
    Json document;
    document["config"] = ConfigName(report.config);
    document["outcome"] = OutcomeName(report.result.outcome);
    document["count"] = report.result.count;
    document["solutions"] = Json::array();
    const std::string frame = document.dump();
    // The list is the last member: the frame ends in ,"solutions":[]}.
    constexpr std::string_view kList = ",\"solutions\":[";
    const std::size_t list = frame.size() - kList.size() - 2;
    out.Append(std::string_view(frame).substr(0, list));
    out.Append(report.extras.jsonMembers);
    out.Append(kList);
    const std::vector<std::string>& fields = report.extras.jsonFields;
    SolutionBlock block(report.config);
    const std::size_t count = report.solutions.size();
    for (std::size_t from = 0; from < count && !out.failed(); from += SolutionBlock::kSize) {
        const std::size_t size = std::min(SolutionBlock::kSize, count - from);
        block.Fill(std::span(report.solutions).subspan(from, size));
        if (from > 0)
            out.Append(",");
        if (fields.empty()) {
            const std::string objects = block.DumpAll();
            out.Append(std::string_view(objects).substr(1, objects.size() - 2));
            continue;
        }
        for (std::size_t k = 0; k < size && !out.failed(); ++k) {
            if (k > 0)
                out.Append(",");
            AppendWithMembers(out, block.Dump(k), ExtraAt(fields, from + k));
        }
    }
    if (out.failed())
        return;
    out.Append(std::string_view(frame).substr(frame.size() - 2));
    out.Append("\n");
}

}  // namespace

void WriteSolutions(const SearchReport& report, OutputFormat format, OutputSink& out) {
    const GearTrainConfig config = report.config;
    const int gears = GearCount(config);
    const ReportExtras& extras = report.extras;
    switch (format) {
    case OutputFormat::Lines:
        ForEachInListOrder(report, out, [&](std::size_t i, const FoundSolution& s) {
            const std::string* extra = ExtraAt(extras.lineSuffixes, i);
            char* at = WriteLine(out.Reserve(kMaxSolutionLineChars + 1), config, s);
            if (extra) {
                out.Commit(at);
                out.Append(*extra);
                at = out.Reserve(1);
            }
            *at++ = '\n';
            out.Commit(at);
        });
        break;
    case OutputFormat::Csv:
        out.Append("difference,reduction");
        for (int g = 0; g < gears; ++g)
            out.Append(",N" + std::to_string(g + 1));
        out.Append(extras.csvHeader);
        out.Append("\n");
        ForEachInListOrder(report, out, [&](std::size_t i, const FoundSolution& s) {
            const std::string* extra = ExtraAt(extras.csvColumns, i);
            char* at = out.Reserve(2 * kMaxCsvNumberChars + 12 * kGearSlots + 2);
            at = WriteCsvNumber(at, s.difference);
            *at++ = ',';
            at = WriteCsvNumber(at, s.reduction);
            for (int g = 0; g < gears; ++g) {
                *at++ = ',';
                at = WriteInteger(at, s.teeth[static_cast<std::size_t>(g)]);
            }
            if (extra) {
                out.Commit(at);
                out.Append(*extra);
                at = out.Reserve(1);
            }
            *at++ = '\n';
            out.Commit(at);
        });
        break;
    case OutputFormat::Json:
        WriteJson(report, out);
        break;
    }
}

SearchReport ReportOfLines(const ListedSolutions& listed) {
    SearchReport report;
    report.config = listed.config;
    report.result.outcome = listed.outcome;
    const int fields = 2 + GearCount(listed.config);
    report.solutions.reserve(listed.lines.size());
    for (const std::string& line : listed.lines) {
        double difference = 0.0;
        double reduction = 0.0;
        ToothCounts teeth{20, 20, 20, 20, 20, 20};
        if (ParseSolutionLine(listed.config, line, difference, reduction, teeth) < fields)
            continue;
        FoundSolution solution;
        solution.reduction = ComputeReduction(teeth);
        solution.difference = ReductionDifference(solution.reduction, listed.target);
        solution.teeth = teeth;
        // The key only speeds up writing the line; without it the line is
        // written from the numbers, the same characters.
        if (const std::optional<ListOrderKey> key = ListOrderKeyOf(
                listed.config, solution.difference, solution.reduction, solution.teeth)) {
            solution.keyed = true;
            solution.printed = key->printed;
        }
        report.solutions.push_back(solution);
    }
    report.result.count = static_cast<int>(report.solutions.size());
    return report;
}

OutputFormat ExportFormatOf(std::string_view path) {
    constexpr std::string_view kJson = ".json";
    if (path.size() < kJson.size())
        return OutputFormat::Csv;
    const std::string_view end = path.substr(path.size() - kJson.size());
    const bool json = std::equal(end.begin(), end.end(), kJson.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
    return json ? OutputFormat::Json : OutputFormat::Csv;
}

std::string ExportSolutionsText(const ListedSolutions& listed, OutputFormat format) {
    std::ostringstream text;
    {
        OutputSink sink(text);
        WriteSolutions(ReportOfLines(listed), format, sink);
        sink.Flush();
    }
    return std::move(text).str();
}

bool ExportSolutions(const std::string& path, const ListedSolutions& listed, std::string* reason) {
    const std::string failure =
        WriteFileAtomically(path, ExportSolutionsText(listed, ExportFormatOf(path)));
    if (!failure.empty() && reason)
        *reason = failure;
    return failure.empty();
}

}  // namespace tervane::report
