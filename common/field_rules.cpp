#include "common/field_rules.h"

#include "common/number_text.h"
#include "common/quoted_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace tervane::rules {

namespace {

// The number's text without the blanks around it and a leading '+'; empty
// (no number) when a second sign follows the '+'.
std::string_view NumberBody(std::string_view text) {
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '+' || text.front() == '-'))
            return {};
    }
    return text;
}

// For a decimal number that from_chars found out of range: whether it is
// below one in magnitude (an underflow) rather than above (an overflow).
// The power of ten of its first non-zero digit plus its exponent decides.
bool BelowOne(std::string_view number) {
    if (!number.empty() && number.front() == '-')
        number.remove_prefix(1);
    const std::size_t e = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, e);
    std::int64_t exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = number.substr(e + 1);
        bool negative = false;
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
            negative = digits.front() == '-';
            digits.remove_prefix(1);
        }
        for (char c : digits)  // saturates: only the sign of the sum matters
            exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), 1'000'000'000);
        if (negative)
            exponent = -exponent;
    }
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos)
        return true;
    const std::int64_t lead = first < point ? static_cast<std::int64_t>(point - first) - 1
                                            : -static_cast<std::int64_t>(first - point);
    return lead + exponent < 0;
}

// "The shaft radius": a window's label as the subject of a sentence.
std::string Subject(const RealField& field) {
    std::string label(field.names.label);
    if (!label.empty() && label.front() >= 'A' && label.front() <= 'Z')
        label.front() = static_cast<char>(label.front() - 'A' + 'a');
    return "The " + label;
}

std::string WithUnit(const RealField& field) {
    if (field.unit.empty())
        return {};
    return " " + std::string(field.unit);
}

// Why a tooth size above 0 is refused.
std::string ToothSizeFault(const RealField& field, double value) {
    return value < field.minimum ? TooSmallText(field) : TooLargeText(field);
}

// What a refusal adds when the number read is refused for not being above
// 0 ("-0", "0", "-3" where the least allowed is 1): it is a number.
constexpr const char* kNotAboveZero = ", which is not above 0";

template <typename Field, typename T>
bool NotAboveZeroRefused(const Field& field, T value) {
    return value <= 0 && field.minimum >= 0 && !field.Holds(T{0});
}

}  // namespace

NumberText ReadNumberText(std::string_view text) {
    const std::string_view body = NumberBody(text);
    double value = 0.0;
    const char* end = body.data() + body.size();
    const auto [stop, error] = std::from_chars(body.data(), end, value);
    if (body.empty() || stop != end)
        return {NumberText::Kind::NotANumber, 0.0};
    if (error == std::errc::result_out_of_range)
        return {BelowOne(body) ? NumberText::Kind::Underflow : NumberText::Kind::Overflow, 0.0};
    if (error != std::errc{} || !std::isfinite(value))
        return {NumberText::Kind::NotANumber, 0.0};
    return {NumberText::Kind::Finite, value};
}

std::optional<double> ReadFiniteNumber(std::string_view text) {
    const NumberText number = ReadNumberText(text);
    if (number.kind != NumberText::Kind::Finite)
        return std::nullopt;
    return number.value;
}

std::optional<int> ReadWholeNumber(std::string_view text) {
    text = NumberBody(text);
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end)
        return std::nullopt;
    return value;
}

Checked<double> ReadCommandLineTarget(std::string_view text) {
    const RealField& field = kCommandLineTarget;
    const std::string expected =
        std::string("a number or a fraction p/q from ") + kCommandLineTargetRange;
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) {
        const NumberText number = ReadNumberText(text);
        if (number.kind == NumberText::Kind::Finite && field.Holds(number.value))
            return number.value;
        std::string refusal = NumberRefusal(field.names.option, expected, text);
        if (number.kind == NumberText::Kind::Finite && number.value <= 0.0)
            refusal += kNotAboveZero;
        return refusal;
    }
    const auto term = [](std::string_view part) -> std::optional<long long> {
        part = NumberBody(part);
        long long value = 0;
        const char* end = part.data() + part.size();
        const auto [stop, error] = std::from_chars(part.data(), end, value);
        if (part.empty() || error != std::errc{} || stop != end || value < 1 ||
            value > kMaxTargetTerm)
            return std::nullopt;
        return value;
    };
    const std::optional<long long> p = term(text.substr(0, slash));
    const std::optional<long long> q = term(text.substr(slash + 1));
    const long long most = static_cast<long long>(field.maximum);
    if (!p || !q || *p * most < *q || *p > most * *q)
        return Refusal(field.names.option, expected, text);
    // Both terms are exact doubles: the quotient is the double nearest p/q.
    return static_cast<double>(*p) / static_cast<double>(*q);
}

std::string Refusal(std::string_view option, std::string_view expected, std::string_view text) {
    std::string message(option);
    message += ": expected ";
    message += expected;
    message += ", got ";
    message += QuoteUserText(text);
    return message;
}

std::string NumberRefusal(std::string_view option, std::string_view expected,
                          std::string_view text) {
    std::string message = Refusal(option, expected, text);
    switch (ReadNumberText(text).kind) {
    case NumberText::Kind::Overflow:
        message += ", which is too large to hold (it overflows)";
        break;
    case NumberText::Kind::Underflow:
        message += ", which is too close to zero to hold (it underflows); write 0 for zero";
        break;
    default:
        break;
    }
    return message;
}

Checked<double> ReadReal(const RealField& field, std::string_view text, Surface surface) {
    const std::optional<double> value = ReadFiniteNumber(text);
    if (value && field.Holds(*value))
        return *value;
    if (surface == Surface::Window)
        return Subject(field) + (value ? " must be " + BoundsPhrase(field) : " is not a number") +
               ".";
    std::string refusal =
        NumberRefusal(field.names.option, "a number from " + RangeText(field), text);
    if (value && NotAboveZeroRefused(field, *value))
        refusal += kNotAboveZero;
    return refusal;
}

Checked<int> ReadWhole(const WholeField& field, std::string_view text) {
    const std::optional<int> value = ReadWholeNumber(text);
    if (value && field.Holds(*value))
        return *value;
    std::string refusal =
        Refusal(field.names.option, "a whole number from " + RangeText(field), text);
    if (value && NotAboveZeroRefused(field, *value))
        refusal += kNotAboveZero;
    return refusal;
}

Checked<double> ReadToothSize(const RealField& field, std::string_view text, Surface surface) {
    const std::optional<double> value = ReadFiniteNumber(text);
    const bool window = surface == Surface::Window;
    if (!value || *value <= 0.0) {
        if (!window)
            return Refusal(field.names.option, "a tooth size above 0", text);
        return Subject(field) + (value ? " must be greater than 0." : " is not a number.");
    }
    if (field.Holds(*value))
        return *value;
    if (window)
        return Subject(field) + " must be from " + RangeText(field) + " (" +
               ToothSizeFault(field, *value) + ").";
    return Refusal(field.names.option, "a tooth size from " + RangeText(field), text) + " (" +
           ToothSizeFault(field, *value) + ")";
}

Checked<double> ReadPressureAngle(std::string_view text, Surface surface) {
    if (surface == Surface::Window)
        return ReadReal(kPressureAngle, text, surface);
    const std::optional<double> value = ReadFiniteNumber(text);
    if (value && kPressureAngle.Holds(*value))
        return *value;
    return Refusal(kPressureAngle.names.option, "a pressure angle " + BoundsPhrase(kPressureAngle),
                   text);
}

std::string BoundsPhrase(const RealField& field) {
    if (field.aboveMinimum)
        return "above " + BoundText(field.minimum) + " and at most " + BoundText(field.maximum) +
               WithUnit(field);
    return "from " + RangeText(field) + WithUnit(field);
}

std::string TooSmallText(const RealField& field) {
    return "too small: below " + BoundText(field.minimum);
}

std::string TooLargeText(const RealField& field) {
    return "too large: above " + BoundText(field.maximum);
}

std::string BoundText(double value) {
    return FormatShortest(value);
}

std::string RangeText(const WholeField& field) {
    return std::to_string(field.minimum) + " to " + std::to_string(field.maximum);
}

std::string RangeText(const RealField& field) {
    return BoundText(field.minimum) + " to " + BoundText(field.maximum);
}

}  // namespace tervane::rules
