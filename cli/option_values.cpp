#include "cli/option_values.h"

#include <charconv>
#include <cmath>

namespace tervane::cli {

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

template <typename T>
std::optional<T> FromChars(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end)
        return std::nullopt;
    return value;
}

std::string Quoted(std::string_view text) {
    // Appended piece by piece: "'" + std::string(...) trips a false
    // -Wrestrict in GCC 12 at -O3.
    std::string quoted(1, '\'');
    quoted.append(text);
    quoted.push_back('\'');
    return quoted;
}

}  // namespace

std::string FormatNumber(double value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc{} ? std::string(buffer, end) : std::string("?");
}

std::optional<double> ReadFiniteNumber(std::string_view text) {
    const std::optional<double> value = FromChars<double>(text);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

Checked<double> ReadReal(std::string_view option, std::string_view text, double minimum,
                         double maximum) {
    const std::optional<double> value = ReadFiniteNumber(text);
    if (!value || *value < minimum || *value > maximum)
        return std::string(option) + ": expected a number from " + FormatNumber(minimum) + " to " +
               FormatNumber(maximum) + ", got " + Quoted(text);
    return *value;
}

Checked<int> ReadInteger(std::string_view option, std::string_view text, int minimum, int maximum) {
    const std::optional<int> value = FromChars<int>(text);
    if (!value || *value < minimum || *value > maximum)
        return std::string(option) + ": expected a whole number from " + std::to_string(minimum) +
               " to " + std::to_string(maximum) + ", got " + Quoted(text);
    return *value;
}

Checked<ToothRange> ReadToothRange(std::string_view option, std::string_view text) {
    const std::string allowed = std::string(option) +
                                ": expected MIN-MAX or N, whole numbers of teeth from " +
                                std::to_string(kMinToothCount) + " to " +
                                std::to_string(kMaxToothCount) + ", got " + Quoted(text);
    const std::size_t dash = text.find('-');
    const std::string_view first = text.substr(0, dash);
    const std::string_view second = dash == std::string_view::npos ? first : text.substr(dash + 1);
    const std::optional<int> minimum = FromChars<int>(first);
    const std::optional<int> maximum = FromChars<int>(second);
    const auto inBounds = [](int v) {
        return v >= kMinToothCount && v <= kMaxToothCount;
    };
    if (!minimum || !maximum || !inBounds(*minimum) || !inBounds(*maximum))
        return allowed;
    if (*minimum > *maximum)
        return std::string(option) + ": the minimum " + std::to_string(*minimum) +
               " is above the maximum " + std::to_string(*maximum);
    return ToothRange{*minimum, *maximum};
}

Checked<GearTrainConfig> ReadConfig(std::string_view option, std::string_view text) {
    if (const std::optional<GearTrainConfig> config = ParseConfigName(text))
        return *config;
    std::string names;
    for (GearTrainConfig config : kAllGearTrainConfigs)
        names += std::string(ConfigName(config)) + ", ";
    return std::string(option) + ": expected one of " + names + "or 0 to 6, got " + Quoted(text);
}

}  // namespace tervane::cli
