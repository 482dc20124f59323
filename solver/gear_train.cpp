#include "solver/gear_train.h"

#include <charconv>

namespace tervane {

namespace {

constexpr std::array<std::string_view, kGearTrainConfigCount> kConfigNames{
    "single", "double", "double-n1-n3", "double-n2-n4", "double-both", "triple", "triple-equal",
};

}  // namespace

std::string_view ConfigName(GearTrainConfig config) {
    return kConfigNames.at(static_cast<std::size_t>(config));
}

std::optional<GearTrainConfig> ParseConfigName(std::string_view name) {
    for (GearTrainConfig config : kAllGearTrainConfigs)
        if (ConfigName(config) == name)
            return config;
    int value = -1;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
    if (error == std::errc{} && end == name.data() + name.size() && value >= 0 &&
        value < kGearTrainConfigCount)
        return static_cast<GearTrainConfig>(value);
    return std::nullopt;
}

}  // namespace tervane
