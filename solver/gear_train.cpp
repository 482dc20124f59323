#include "solver/gear_train.h"

#include <charconv>

namespace tervane {

namespace {

struct ConfigNames {
    std::string_view selectorText;
    std::string_view name;
};

constexpr std::array<ConfigNames, kGearTrainConfigCount> kConfigNames{{
    {"Single Reduction Only", "single"},
    {"Double Reduction Only", "double"},
    {"Double Reduction with N1 = N3", "double-n1-n3"},
    {"Double Reduction with N2 = N4", "double-n2-n4"},
    {"Double with N1 = N3; N2 = N4", "double-both"},
    {"Triple Reduction Only", "triple"},
    {"Triple With Equal Compounds", "triple-equal"},
}};

const ConfigNames& NamesOf(GearTrainConfig config) {
    return kConfigNames.at(static_cast<std::size_t>(config));
}

}  // namespace

std::string_view SelectorText(GearTrainConfig config) {
    return NamesOf(config).selectorText;
}

std::string_view ConfigName(GearTrainConfig config) {
    return NamesOf(config).name;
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
