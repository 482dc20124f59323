// The rules of every field a user types: its bounds, how its text is read
// and what a refusal says, each written once here and asked by every
// surface that shows the field (the main form and its job files, the
// Change Gears and Gear Train windows, the command line).
//
// A field is a constant below: its names and its bounds. A refusal names the
// field in the words of the surface that shows it: the option on the
// command line ("--target: expected a number from 1 to 99000, got '0.5'"),
// the label in a window ("The shaft radius must be from 0 to 1000
// modules."). The main form shows the framework's own messages ("Please
// enter a number between 1 and 99000.") with the bounds taken from here,
// and a job file's refusal puts the form's label in front of them.
//
//   ReadReal(kTargetReduction, "2.5", Surface::CommandLine)   -> 2.5
//   ReadReal(kShaftRadius, "2000", Surface::Window)
//       -> "The shaft radius must be from 0 to 1000 modules."
//   ReadWhole(kSearchMaxSolutions, "-1")
//       -> "--max: expected a whole number from 0 to 1000000, got '-1'"
//   RangeText(kListedTrains)                                   -> "1 to 1000000"
//
// The change-gear request's exact numbers (decimals and fractions kept as
// rationals) are read by report/change_gears_request.h, with the names and
// bounds of its fields from here.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tervane::rules {

// Where a message is shown, which decides the words that name a field.
enum class Surface {
    CommandLine,  // the option: "--min-distance"
    Window,       // the label the window shows beside the field: "Minimum distance"
};

template <typename T>
using Checked = std::variant<T, std::string>;  // the value, or the refusal

struct FieldNames {
    std::string_view option;  // on the command line; empty where it has no such field
    std::string_view label;   // in a window or on the form; empty where none shows it

    constexpr std::string_view On(Surface surface) const {
        return surface == Surface::CommandLine ? option : label;
    }
};

// A real number field. Not a number (NaN) lies in no field's bounds.
struct RealField {
    FieldNames names;
    double minimum;
    double maximum;
    bool aboveMinimum = false;   // the minimum itself is refused
    std::string_view unit = {};  // what a window's message adds after the maximum

    constexpr bool Holds(double value) const {
        return (aboveMinimum ? value > minimum : value >= minimum) && value <= maximum;
    }
};

// A whole number field.
struct WholeField {
    FieldNames names;
    int minimum;
    int maximum;

    constexpr bool Holds(int value) const { return value >= minimum && value <= maximum; }
};

// ---- The search problem: the main form, its job files, `tervane-cli search`.
//
// The upper bounds keep every accepted solution in the fixed-width line
// format (reduction below 100,000, tooth counts below 1,000,000), the
// products of three tooth counts exact in a double (32767^3 < 2^53) and the
// spin ranges within 16 bits.
inline constexpr RealField kTargetReduction{{"--target", "Target Reduction"}, 1.0, 99000.0};
inline constexpr RealField kConvergenceRange{{"--range", "Convergence Range"}, 0.0, 500.0};
static_assert(kTargetReduction.maximum + kConvergenceRange.maximum < 100000.0,
              "a reduction the search accepts keeps its width in a solution line");
// `tervane-cli search --target` takes a step-up (a going train, the wheel
// driving the pinion) as well as a reduction: from 1/99000 to 99000, as a
// decimal or as a fraction p/q of whole numbers; the form and its job files
// keep kTargetReduction's 1 to 99000. A fraction is searched as the double
// nearest it, with the search's own acceptance.
inline constexpr RealField kCommandLineTarget{{"--target", ""}, 1.0 / 99000.0, 99000.0};
inline constexpr const char* kCommandLineTargetRange = "1/99000 to 99000";
// The largest numerator or denominator of a fraction target: exact in a
// double, and 99000 times it within 64 bits.
inline constexpr long long kMaxTargetTerm = 1'000'000'000'000LL;
// The tooth counts the search takes: `search --n1` to `--n6`, `draw --teeth`.
inline constexpr WholeField kToothCount{{"--teeth", "teeth"}, 1, 32767};
inline constexpr WholeField kSearchMaxSolutions{
    {"--max", "Maximum number of solutions"}, 0, 1'000'000};
inline constexpr WholeField kSearchThreads{{"--threads", "Threads"}, 1, 1024};

// The main form's fields, named as a job file's refusal names them (a gear's
// fields after the gear's name: "N1 minimum"). Every count the profile row
// can come to hold lies in a gear's range, so the gears' bound is the
// profile's checked bound: no accepted range leads to a profile that the
// next read refuses (which would leave SOLVE unable to search).
inline constexpr WholeField kFormMaxSolutions{{"", "Max # of Solutions"}, 0, 500};
inline constexpr WholeField kFormSolutionsFound{{"", "# of Solutions Found"}, 0, 500};
inline constexpr WholeField kFormProfileTeeth{{"", "teeth"}, 1, 500};
inline constexpr WholeField kFormMinimumTeeth{{"", "minimum"}, 1, kFormProfileTeeth.maximum};
inline constexpr WholeField kFormMaximumTeeth{{"", "maximum"}, 1, kFormProfileTeeth.maximum};
static_assert(kFormMaximumTeeth.maximum <= kToothCount.maximum);

// ---- The drawing and the mesh checks: the Gear Train window, `draw`,
// `search --check-mesh`.
//
// A tooth size (a module in millimetres, or a diametral pitch in teeth per
// inch) from 1e-6 to 1e6. Beyond any gear that is made, and within it every
// length of a train of gears up to 32767 teeth, the squares of its radii
// (the contact ratio takes square roots of them) and every coordinate of
// its drawing stay finite doubles of full precision: a module of 5e306
// overflows the outer radius, one of 1e-320 has no precision left at all.
inline constexpr RealField kModule{{"--module", "Tooth size"}, 1e-6, 1e6};
inline constexpr RealField kDiametralPitch{{"--pitch", "Tooth size"}, 1e-6, 1e6};
// Pressure angles above 0 and at most 45 degrees. Beyond 45 degrees no usual
// tooth form is cut and the teeth of small gears come to points; at 0 there
// is no line of action.
inline constexpr RealField kPressureAngle{
    {"--angle", "Pressure angle"}, 0.0, 45.0, true, "degrees"};
inline constexpr RealField kShaftRadius{
    {"--shaft-radius", "Shaft radius"}, 0.0, 1000.0, false, "modules"};
inline constexpr RealField kMinContactRatio{{"--min-contact-ratio", ""}, 0.0, 100.0};
// The width of a PNG that `draw` writes, in pixels.
inline constexpr WholeField kDrawWidth{{"--width", ""}, 16, 10000};

// ---- The gear pair calculator (`pair`): any tooth count and any finite
// tooth size and angle are computed and shown as they come out.
inline constexpr WholeField kPairTeeth{
    {"--teeth", ""}, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};

// ---- The change-gear request: the Change Gears window, `tervane-cli gears`.
inline constexpr FieldNames kGearSetNames{"--set", "Gear set"};
inline constexpr FieldNames kShapeNames{"--shape", "Train shape"};
inline constexpr FieldNames kReductionNames{"--target", "Reduction"};
inline constexpr FieldNames kThreadNames{"--thread", "Thread pitch"};
inline constexpr FieldNames kLeadscrewNames{"--leadscrew", "Leadscrew pitch"};
inline constexpr FieldNames kFixedNames{"--fixed", "Fixed gearing"};
inline constexpr FieldNames kRangeNames{"--range", "Accuracy"};
inline constexpr FieldNames kModuleNames{"--module", "Tooth size"};
inline constexpr FieldNames kPitchNames{"--pitch", "Tooth size"};
inline constexpr FieldNames kMinDistanceNames{"--min-distance", "Minimum distance"};
inline constexpr FieldNames kMaxDistanceNames{"--max-distance", "Maximum distance"};
// Each mesh's own centre distance, as a banjo's slots bound it: the first
// mesh (A-B on a lathe), the middle one of three, the last (C-D).
inline constexpr FieldNames kFirstMeshMinNames{"--first-mesh-min", "A-B least distance"};
inline constexpr FieldNames kFirstMeshMaxNames{"--first-mesh-max", "A-B greatest distance"};
inline constexpr FieldNames kMiddleMeshMinNames{"--middle-mesh-min", "Middle mesh least distance"};
inline constexpr FieldNames kMiddleMeshMaxNames{"--middle-mesh-max",
                                                "Middle mesh greatest distance"};
inline constexpr FieldNames kLastMeshMinNames{"--last-mesh-min", "C-D least distance"};
inline constexpr FieldNames kLastMeshMaxNames{"--last-mesh-max", "C-D greatest distance"};
// The accuracy a thread is searched to when none is given, in ppm of the
// reduction: published change-gear charts of small lathes list trains up
// to 0.17 % off for their hard rows, which this keeps; an absolute range
// would allow 235 ppm at 72 TPI but 1,880 ppm at 9 TPI.
inline constexpr const char* kDefaultThreadPpm = "2000";
// Parts per million, an exact decimal with at most kPpmDecimals decimals
// within whole bounds.
inline constexpr WholeField kPpm{{"--ppm", "Accuracy"}, 0, 1'000'000};
inline constexpr int kPpmDecimals = 6;
inline constexpr WholeField kListedTrains{{"--max", "Best trains kept"}, 1, 1'000'000};
// Which gear to buy: tooth counts A-B, at most kMaxBuySpan of them.
inline constexpr WholeField kBuyTeeth{
    {"--buy", "Tooth counts to try buying"}, kToothCount.minimum, kToothCount.maximum};
inline constexpr int kMaxBuySpan = 2000;

// ---- Reading.

// What the text of a number holds: a decimal number (digits, a decimal
// point, an exponent) with an optional sign; blanks, tabs and line breaks
// around it allowed. No "inf", "nan" or hexadecimal form.
struct NumberText {
    enum class Kind {
        Finite,
        NotANumber,  // no decimal number, or "inf" / "nan"
        Overflow,    // a decimal number too large for a double
        Underflow,   // a decimal number other than zero too small for a double
    };
    Kind kind = Kind::NotANumber;
    double value = 0.0;  // when Finite
};
NumberText ReadNumberText(std::string_view text);

// Any finite decimal number as ReadNumberText reads it; nothing else.
std::optional<double> ReadFiniteNumber(std::string_view text);

// A whole number: an optional sign and decimal digits, blanks around them.
std::optional<int> ReadWholeNumber(std::string_view text);

// A finite number within the field's bounds. On the command line:
// "OPTION: expected a number from MIN to MAX, got 'TEXT'", saying why when
// the number is too large or too small to hold, or when it is refused for
// not being above 0 (", which is not above 0": "-0" is a number); in a window: "The LABEL is
// not a number." or "The LABEL must be from MIN to MAX UNIT." (for a field
// whose minimum is refused: "must be above MIN and at most MAX UNIT.").
Checked<double> ReadReal(const RealField& field, std::string_view text, Surface surface);

// A whole number within the field's bounds: "OPTION: expected a whole
// number from MIN to MAX, got 'TEXT'", with ", which is not above 0" as
// ReadReal.
Checked<int> ReadWhole(const WholeField& field, std::string_view text);

// A tooth size (kModule or kDiametralPitch). On the command line:
// "--module: expected a tooth size above 0, got 'TEXT'", or "...: expected a
// tooth size from 1e-06 to 1e+06, got 'TEXT' (too small: below 1e-06)"; in
// a window: "The tooth size is not a number.", "... must be greater than
// 0." or "... must be from 1e-06 to 1e+06 (too small: below 1e-06).".
Checked<double> ReadToothSize(const RealField& field, std::string_view text, Surface surface);

// A pressure angle (kPressureAngle). On the command line: "--angle: expected
// a pressure angle above 0 and at most 45 degrees, got 'TEXT'"; in a window
// as ReadReal.
Checked<double> ReadPressureAngle(std::string_view text, Surface surface);

// kCommandLineTarget: a decimal within its bounds, or p/q (whole numbers
// from 1 to kMaxTargetTerm, blanks around each allowed) with 99000 p >= q
// and p <= 99000 q decided in integers: the double nearest p/q. Refused as
// "--target: expected a number or a fraction p/q from 1/99000 to 99000, got
// 'TEXT'".
Checked<double> ReadCommandLineTarget(std::string_view text);

// ---- Words for messages and help texts.

// The refusal of a number's text: "OPTION: expected EXPECTED, got 'TEXT'",
// saying why when the number was too large or too small to hold.
std::string NumberRefusal(std::string_view option, std::string_view expected,
                          std::string_view text);

// "OPTION: expected EXPECTED, got 'TEXT'".
std::string Refusal(std::string_view option, std::string_view expected, std::string_view text);

// The bounds as a help text or a message says them: "1 to 1000000", "0 to
// 500", "1e-06 to 1e+06".
std::string RangeText(const WholeField& field);
std::string RangeText(const RealField& field);

// The bounds with the unit, as a sentence goes on after "must be": "from 0
// to 1000 modules", "above 0 and at most 45 degrees".
std::string BoundsPhrase(const RealField& field);

// Why a number outside the field's bounds is refused, as a phrase: "too
// small: below 1e-06", "too large: above 1e+06".
std::string TooSmallText(const RealField& field);
std::string TooLargeText(const RealField& field);

// A bound as messages write it: the shortest text that reads back as it
// ("99000", "0.001", "1e+06").
std::string BoundText(double value);

}  // namespace tervane::rules
