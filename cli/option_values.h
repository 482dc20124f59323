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

// Any finite decimal number, blanks around it allowed; nothing else.
std::optional<double> ReadFiniteNumber(std::string_view text);

// A finite decimal number within [minimum, maximum].
Checked<double> ReadReal(std::string_view option, std::string_view text, double minimum,
                         double maximum);

// A whole number within [minimum, maximum].
Checked<int> ReadInteger(std::string_view option, std::string_view text, int minimum, int maximum);

// "MIN-MAX" or a single "N" (a fixed gear), each within the tooth bounds,
// minimum not above maximum.
Checked<ToothRange> ReadToothRange(std::string_view option, std::string_view text);

Checked<GearTrainConfig> ReadConfig(std::string_view option, std::string_view text);

// Shortest text that reads back as the same double ("2.086", "99000").
std::string FormatNumber(double value);

}  // namespace tervane::cli
