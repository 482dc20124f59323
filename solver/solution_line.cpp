#include "solver/solution_line.h"

#include <algorithm>
#include <cstdio>

namespace tervane {

std::string FormatSolutionLine(GearTrainConfig config, double difference, double reduction,
                               const ToothCounts& n) {
    // Three decimals of a double below 1e308 and six "%7d" fields fit easily.
    char buffer[512];
    switch (GearCount(config)) {
    case 2:
        std::snprintf(buffer, sizeof buffer, "%8.3f%10.3f%7d%7d", difference, reduction, n[0],
                      n[1]);
        break;
    case 4:
        std::snprintf(buffer, sizeof buffer, "%8.3f%10.3f%7d%7d%7d%7d", difference, reduction,
                      n[0], n[1], n[2], n[3]);
        break;
    default:
        std::snprintf(buffer, sizeof buffer, "%8.3f%10.3f%7d%7d%7d%7d%7d%7d", difference,
                      reduction, n[0], n[1], n[2], n[3], n[4], n[5]);
        break;
    }
    return buffer;
}

int ParseSolutionLine(GearTrainConfig config, const std::string& line, double& difference,
                      double& reduction, ToothCounts& n) {
    const char* text = line.c_str();
    int read = 0;
    switch (GearCount(config)) {
    case 2:
        read = std::sscanf(text, "%lf%lf%7d%7d", &difference, &reduction, &n[0], &n[1]);
        break;
    case 4:
        read = std::sscanf(text, "%lf%lf%7d%7d%7d%7d", &difference, &reduction, &n[0], &n[1],
                           &n[2], &n[3]);
        break;
    default:
        read = std::sscanf(text, "%lf%lf%7d%7d%7d%7d%7d%7d", &difference, &reduction, &n[0],
                           &n[1], &n[2], &n[3], &n[4], &n[5]);
        break;
    }
    return read < 0 ? 0 : read;
}

namespace {

std::string FormatFixed3(const char* format, double value) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

int OrderRank(unsigned char c) {
    if (c == ' ')
        return 0;
    if (c == '.')
        return 1;
    if (c >= '0' && c <= '9')
        return 2 + (c - '0');
    return 12 + c;
}

}  // namespace

std::string FormatShownReduction(double reduction) {
    return FormatFixed3("%14.3f", reduction);
}

std::string FormatShownDifference(double difference) {
    return FormatFixed3("%10.3f", difference);
}

bool SolutionLineLess(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int ra = OrderRank(static_cast<unsigned char>(a[i]));
        const int rb = OrderRank(static_cast<unsigned char>(b[i]));
        if (ra != rb)
            return ra < rb;
    }
    return a.size() < b.size();
}

std::size_t SolutionLineInsertPosition(const std::vector<std::string>& lines,
                                       std::string_view line) {
    const auto it = std::upper_bound(lines.begin(), lines.end(), line,
                                     [](std::string_view value, const std::string& element) {
                                         return SolutionLineLess(value, element);
                                     });
    return static_cast<std::size_t>(it - lines.begin());
}

void SortSolutions(std::vector<Solution>& solutions) {
    std::stable_sort(solutions.begin(), solutions.end(),
                     [](const Solution& a, const Solution& b) {
                         return SolutionLineLess(a.line, b.line);
                     });
}

}  // namespace tervane
