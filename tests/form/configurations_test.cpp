// What the form offers under each combination of the build switches.
#include "form/configurations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tervane {
namespace {

struct SwitchCase {
    BuildSwitches switches;
    bool buttonAvailable;
    int configCount;
};

void PrintTo(const SwitchCase& c, std::ostream* out) {
    *out << "contact ratio " << (c.switches.contactRatioEnabled ? "on" : "off") << ", triple modes "
         << (c.switches.tripleModesEnabled ? "on" : "off");
}

class FormConfigurationsTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(FormConfigurationsTest, DecidesTheButtonAndTheSelectorItems) {
    const SwitchCase& c = GetParam();
    EXPECT_EQ(ContactRatioButtonAvailable(c.switches), c.buttonAvailable);
    EXPECT_EQ(OfferedConfigCount(c.switches), c.configCount);

    // The offered items are the first ones of the full list, item index being
    // the configuration value; triple ones appear exactly when offered.
    const auto offered = OfferedConfigs(c.switches);
    ASSERT_EQ(static_cast<int>(offered.size()), c.configCount);
    for (int i = 0; i < c.configCount; ++i)
        EXPECT_EQ(static_cast<int>(offered[i]), i);
    for (GearTrainConfig config : kAllGearTrainConfigs) {
        const bool listed = std::find(offered.begin(), offered.end(), config) != offered.end();
        EXPECT_EQ(IsConfigOffered(c.switches, config), listed) << static_cast<int>(config);
        if (IsTripleConfig(config)) {
            EXPECT_EQ(listed, c.switches.tripleModesEnabled);
        }
    }
}

// The contact ratio switch alone does not show the button.
INSTANTIATE_TEST_SUITE_P(AllCombinations, FormConfigurationsTest,
                         ::testing::Values(SwitchCase{{false, false}, false, 5},
                                           SwitchCase{{true, false}, false, 5},
                                           SwitchCase{{false, true}, false, 7},
                                           SwitchCase{{true, true}, true, 7}),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) {
                             const BuildSwitches& s = info.param.switches;
                             return std::string(s.contactRatioEnabled ? "Contact" : "NoContact") +
                                    (s.tripleModesEnabled ? "Triple" : "NoTriple");
                         });

TEST(FormConfigurations, EveryConfigurationHasItsOwnSelectorText) {
    for (GearTrainConfig a : kAllGearTrainConfigs)
        for (GearTrainConfig b : kAllGearTrainConfigs)
            EXPECT_EQ(SelectorText(a) == SelectorText(b), a == b);
}

}  // namespace
}  // namespace tervane
