#include "cli/solution_output.h"

#include "cli/output_sink.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <numeric>
#include <optional>
#include <sstream>

namespace tervane::cli {

namespace {

// "%.17g": std::to_chars gives printf's characters for finite values.
char* WriteFull(char* out, double value) {
    if (!std::isfinite(value))
        return out + std::snprintf(out, 32, "%.17g", value);
    return std::to_chars(out, out + 32, value, std::chars_format::general, 17).ptr;
}

char* WriteInteger(char* out, int value) {
    return std::to_chars(out, out + 12, value).ptr;
}

// A JSON number as nlohmann::json writes it (shortest round trip, "2.0"
// for whole numbers), null for what JSON cannot hold.
char* WriteJsonNumber(char* out, double value) {
    if (!std::isfinite(value)) {
        std::memcpy(out, "null", 4);
        return out + 4;
    }
    return nlohmann::detail::to_chars(out, out + 64, value);
}

// A JSON string of printable ASCII (names, solution lines), escaped as
// nlohmann::json escapes it.
void AppendJsonString(OutputSink& out, std::string_view text) {
    char* at = out.Reserve(2 + 6 * text.size());
    *at++ = '"';
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x20 && c != '"' && c != '\\';
    });
    if (plain) {
        at = std::copy(text.begin(), text.end(), at);
        *at++ = '"';
        out.Commit(at);
        return;
    }
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            *at++ = '\\';
            *at++ = c;
        } else if (u < 0x20) {
            at += std::snprintf(at, 7, "\\u%04x", u);
        } else {
            *at++ = c;
        }
    }
    *at++ = '"';
    out.Commit(at);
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

struct PrintedEntry {
    std::uint64_t printed;
    std::uint32_t index;
};

// A stable least-significant-digit radix sort on the printed part, 16 bits
// a pass, skipping the passes in which every entry has the same digit.
void RadixSortByPrinted(std::vector<PrintedEntry>& entries) {
    constexpr int kDigitBits = 16;
    constexpr std::size_t kBuckets = std::size_t{1} << kDigitBits;
    std::vector<PrintedEntry> scratch(entries.size());
    std::vector<std::uint32_t> start(kBuckets + 1);
    for (int shift = 0; shift < 64; shift += kDigitBits) {
        std::fill(start.begin(), start.end(), 0);
        for (const PrintedEntry& e : entries)
            ++start[((e.printed >> shift) & (kBuckets - 1)) + 1];
        if (std::any_of(start.begin(), start.end(),
                        [&entries](std::uint32_t n) { return n == entries.size(); }))
            continue;
        for (std::size_t b = 1; b <= kBuckets; ++b)
            start[b] += start[b - 1];
        for (const PrintedEntry& e : entries)
            scratch[start[(e.printed >> shift) & (kBuckets - 1)]++] = e;
        entries.swap(scratch);
    }
}

void Reorder(std::vector<FoundSolution>& solutions, const auto& indexOf) {
    std::vector<FoundSolution> sorted;
    sorted.reserve(solutions.size());
    for (std::size_t i = 0; i < solutions.size(); ++i)
        sorted.push_back(solutions[indexOf(i)]);
    solutions = std::move(sorted);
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
        std::vector<PrintedEntry> entries(solutions.size());
        for (std::size_t i = 0; i < solutions.size(); ++i)
            entries[i] = {solutions[i].printed, static_cast<std::uint32_t>(i)};
        RadixSortByPrinted(entries);
        Reorder(solutions, [&entries](std::size_t i) { return entries[i].index; });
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
    Reorder(solutions, [&order](std::size_t i) { return order[i]; });
}

void WriteSolutions(const SearchReport& report, OutputFormat format, OutputSink& out) {
    const GearTrainConfig config = report.config;
    const int gears = GearCount(config);
    constexpr std::size_t kMaxNumberChars = 64;
    switch (format) {
    case OutputFormat::Lines:
        for (const FoundSolution& s : report.solutions) {
            if (out.failed())
                return;
            char* at = WriteLine(out.Reserve(kMaxSolutionLineChars + 1), config, s);
            *at++ = '\n';
            out.Commit(at);
        }
        break;
    case OutputFormat::Csv:
        out.Append("difference,reduction");
        for (int g = 0; g < gears; ++g)
            out.Append(",N" + std::to_string(g + 1));
        out.Append("\n");
        for (const FoundSolution& s : report.solutions) {
            if (out.failed())
                return;
            char* at = out.Reserve(2 * kMaxNumberChars + 12 * kGearSlots + 2);
            at = WriteFull(at, s.difference);
            *at++ = ',';
            at = WriteFull(at, s.reduction);
            for (int g = 0; g < gears; ++g) {
                *at++ = ',';
                at = WriteInteger(at, s.teeth[static_cast<std::size_t>(g)]);
            }
            *at++ = '\n';
            out.Commit(at);
        }
        break;
    case OutputFormat::Json: {
        // The document nlohmann::json would dump, written one solution at a
        // time instead of built whole first.
        out.Append("{\"config\":");
        AppendJsonString(out, ConfigName(config));
        out.Append(",\"outcome\":");
        AppendJsonString(out, OutcomeName(report.result.outcome));
        out.Append(",\"count\":" + std::to_string(report.result.count) + ",\"solutions\":[");
        bool first = true;
        for (const FoundSolution& s : report.solutions) {
            if (out.failed())
                return;
            out.Append(first ? "{\"line\":" : ",{\"line\":");
            first = false;
            char line[kMaxSolutionLineChars];
            AppendJsonString(out, std::string_view(line, static_cast<std::size_t>(
                                                             WriteLine(line, config, s) - line)));
            char* at = out.Reserve(2 * kMaxNumberChars + 12 * kGearSlots + 48);
            constexpr std::string_view kDifference = ",\"difference\":";
            constexpr std::string_view kReduction = ",\"reduction\":";
            constexpr std::string_view kTeeth = ",\"teeth\":[";
            at = std::copy(kDifference.begin(), kDifference.end(), at);
            at = WriteJsonNumber(at, s.difference);
            at = std::copy(kReduction.begin(), kReduction.end(), at);
            at = WriteJsonNumber(at, s.reduction);
            at = std::copy(kTeeth.begin(), kTeeth.end(), at);
            for (int g = 0; g < gears; ++g) {
                if (g > 0)
                    *at++ = ',';
                at = WriteInteger(at, s.teeth[static_cast<std::size_t>(g)]);
            }
            *at++ = ']';
            *at++ = '}';
            out.Commit(at);
        }
        out.Append("]}\n");
        break;
    }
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
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        if (reason)
            *reason = errno != 0 ? std::strerror(errno) : std::string();
        return false;
    }
    OutputSink sink(file);
    WriteSolutions(ReportOfLines(listed), ExportFormatOf(path), sink);
    bool written = sink.Flush();
    std::string why = sink.reason();
    file.close();
    if (written && file.fail()) {
        written = false;
        why = errno != 0 ? std::strerror(errno) : std::string();
    }
    if (!written && reason)
        *reason = why;
    return written;
}

}  // namespace tervane::cli
