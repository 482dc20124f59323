#include "cli/option_values.h"

#include "common/number_text.h"

namespace tervane::cli {

Checked<ToothRange> ReadToothRange(std::string_view option, std::string_view text) {
    const std::string allowed = Refusal(
        option, "MIN-MAX or N, whole numbers of teeth from " + rules::RangeText(rules::kToothCount),
        text);
    const std::size_t dash = text.find('-');
    const std::string_view first = text.substr(0, dash);
    const std::string_view second = dash == std::string_view::npos ? first : text.substr(dash + 1);
    const std::optional<int> minimum = rules::ReadWholeNumber(first);
    const std::optional<int> maximum = rules::ReadWholeNumber(second);
    if (!minimum || !maximum || !rules::kToothCount.Holds(*minimum) ||
        !rules::kToothCount.Holds(*maximum))
        return allowed;
    if (*minimum > *maximum)
        return std::string(option) + ": the minimum " + std::to_string(*minimum) +
               " is above the maximum " + std::to_string(*maximum);
    return ToothRange{*minimum, *maximum};
}

Checked<GearTrainConfig> ReadConfig(std::string_view option, std::string_view text) {
    // The number is plain digits: no sign, so "-0" is no configuration.
    const std::string_view trimmed = TrimBlanks(text);
    const bool digits =
        !trimmed.empty() && trimmed.find_first_not_of("0123456789") == std::string_view::npos;
    if (const std::optional<GearTrainConfig> config = ParseConfigName(digits ? trimmed : text);
        config && (digits || ConfigName(*config) == text))
        return *config;
    std::string names;
    for (GearTrainConfig config : kAllGearTrainConfigs)
        names += std::string(ConfigName(config)) + ", ";
    return Refusal(option, "one of " + names + "or 0 to 6", text);
}

std::string CheckFormat(std::string_view option, std::string_view text,
                        std::initializer_list<std::string_view> names) {
    for (std::string_view name : names)
        if (text == name)
            return {};
    std::string listed;
    std::size_t i = 0;
    for (std::string_view name : names) {
        if (i > 0)
            listed += i + 1 == names.size() ? " or " : ", ";
        listed += name;
        ++i;
    }
    return Refusal(option, listed, text);
}

}  // namespace tervane::cli
