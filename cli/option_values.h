// Reading and checking the command line's option values. Each reader
// returns the value, or a message that names the option and what it allows.
#pragma once

#include "solver/gear_train.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tervane::cli {

template <typename T>
using Checked = std::variant<T, std::string>;  // the value, or the refusal

// What the text of a number holds. Blanks, tabs and line breaks around it
// are allowed.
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

// Any finite decimal number, blanks around it allowed; nothing else.
std::optional<double> ReadFiniteNumber(std::string_view text);

// A refusal of a number's text: "OPTION: expected EXPECTED, got 'TEXT'",
// saying why when the number was too large or too small to hold.
std::string NumberRefusal(std::string_view option, std::string_view expected,
                          std::string_view text);

// A finite decimal number within [minimum, maximum].
Checked<double> ReadReal(std::string_view option, std::string_view text, double minimum,
                         double maximum);

// A whole number within [minimum, maximum].
Checked<int> ReadInteger(std::string_view option, std::string_view text, int minimum, int maximum);

// "MIN-MAX" or a single "N" (a fixed gear), each within the tooth bounds,
// minimum not above maximum.
Checked<ToothRange> ReadToothRange(std::string_view option, std::string_view text);

// A configuration name, or its number 0 to 6 as plain digits.
Checked<GearTrainConfig> ReadConfig(std::string_view option, std::string_view text);

// An output format name, exactly one of those listed ("lines, csv or json"):
// empty when it is, else the refusal.
std::string CheckFormat(std::string_view option, std::string_view text,
                        std::initializer_list<std::string_view> names);

// An argument as a message shows it: in single quotes, control characters
// and bytes that are no UTF-8 escaped ("\t", "\x1b"), and cut once what is
// shown reaches kShownArgumentChars bytes, with its length in bytes.
inline constexpr std::size_t kShownArgumentChars = 40;
std::string QuoteArgument(std::string_view text);

// Text that came from the arguments, made safe for a one-line message:
// control characters escaped, cut once it reaches maxChars bytes.
std::string EscapeForMessage(std::string_view text, std::size_t maxChars);

// Shortest text that reads back as the same double ("2.086", "99000").
std::string FormatNumber(double value);

}  // namespace tervane::cli
