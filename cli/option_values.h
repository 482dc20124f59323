// Reading and checking the command line's option values. Each reader
// returns the value, or a message that names the option and what it allows.
#pragma once

#include "common/field_rules.h"
#include "common/quoted_text.h"
#include "solver/gear_train.h"

#include <optional>
#include <string>
#include <string_view>

namespace tervane::cli {

template <typename T>
using Checked = rules::Checked<T>;  // the value, or the refusal

// The readers of the fields' rules and the quoting of user text, as every
// command reads its options.
using rules::NumberRefusal;
using rules::ReadFiniteNumber;
using rules::Refusal;
using tervane::EscapeForMessage;
using tervane::QuoteUserText;
// The command line's older name of the one quoting helper.
inline std::string QuoteArgument(std::string_view text) {
    return QuoteUserText(text);
}

// The field's reader with the command line's wording.
inline Checked<double> ReadOption(const rules::RealField& field, std::string_view text) {
    return rules::ReadReal(field, text, rules::Surface::CommandLine);
}
inline Checked<int> ReadOption(const rules::WholeField& field, std::string_view text) {
    return rules::ReadWhole(field, text);
}

// "MIN-MAX" or a single "N" (a fixed gear), each within the tooth bounds of
// rules::kToothCount, minimum not above maximum.
Checked<ToothRange> ReadToothRange(std::string_view option, std::string_view text);

// A configuration name, or its number 0 to 6 as plain digits.
Checked<GearTrainConfig> ReadConfig(std::string_view option, std::string_view text);

// An output format name, exactly one of those listed ("lines, csv or json"):
// empty when it is, else the refusal.
std::string CheckFormat(std::string_view option, std::string_view text,
                        std::initializer_list<std::string_view> names);

}  // namespace tervane::cli
