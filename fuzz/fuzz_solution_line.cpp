// The solution-line reader on any text. The first byte picks the
// configuration, the rest is the line. Checked beyond crashes: the reader
// writes only the fields it read and only the configuration's tooth counts;
// a line written from what it read reads back as the numbers it shows; the
// list order is irreflexive and asymmetric.
#include "solver/solution_line.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace tervane;

namespace {

constexpr double kUntouched = -7.25;
constexpr int kUntouchedTooth = -7;

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz_solution_line: %s\n", what);
        std::abort();
    }
}

double Shown(double value) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    return std::strtod(buffer, nullptr);
}

// Every field of a written line starts with a blank, so the fields do not
// run together: reductions of at most five digits before the point, tooth
// counts of at most six characters.
bool FieldsStaySeparate(double reduction, const ToothCounts& teeth, int gears) {
    if (!(std::fabs(reduction) < 9999.0))
        return false;
    for (int g = 0; g < gears; ++g)
        if (teeth[g] < -99999 || teeth[g] > 999999)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const GearTrainConfig config = kAllGearTrainConfigs[data[0] % kAllGearTrainConfigs.size()];
    const int gears = GearCount(config);
    const std::string line(reinterpret_cast<const char*>(data + 1), size - 1);

    double difference = kUntouched;
    double reduction = kUntouched;
    ToothCounts teeth;
    teeth.fill(kUntouchedTooth);
    const int read = ParseSolutionLine(config, line, difference, reduction, teeth);
    Check(read >= 0 && read <= 2 + gears, "field count out of range");
    if (read < 1)
        Check(difference == kUntouched, "difference written though not read");
    if (read < 2)
        Check(reduction == kUntouched, "reduction written though not read");
    for (int g = std::max(0, read - 2); g < kGearSlots; ++g)
        Check(teeth[g] == kUntouchedTooth, "tooth count written though not read");

    const std::string_view whole(line);
    const std::string_view a = whole.substr(0, whole.size() / 2);
    const std::string_view b = whole.substr(whole.size() / 2);
    Check(!SolutionLineLess(a, a), "a line before itself");
    Check(!(SolutionLineLess(a, b) && SolutionLineLess(b, a)), "two lines each before the other");

    if (read == 2 + gears && std::isfinite(difference) && std::fabs(difference) < 1e300 &&
        FieldsStaySeparate(reduction, teeth, gears)) {
        const std::string written = FormatSolutionLine(config, difference, reduction, teeth);
        double difference2 = kUntouched;
        double reduction2 = kUntouched;
        ToothCounts teeth2;
        teeth2.fill(kUntouchedTooth);
        Check(ParseSolutionLine(config, written, difference2, reduction2, teeth2) == 2 + gears,
              "a written line does not read back whole");
        Check(difference2 == Shown(difference), "difference does not read back as shown");
        Check(reduction2 == Shown(reduction), "reduction does not read back as shown");
        for (int g = 0; g < gears; ++g)
            Check(teeth2[g] == teeth[g], "tooth count does not read back");
    }
    return 0;
}
