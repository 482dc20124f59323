// Where a train's shafts go so that it mounts: every layout found passes
// the train check's clearance rule, the reach within its limits; and the
// workshop's cases, where one arrangement of a set clashes and another fits.
#include "geometry/train_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace tervane {
namespace {

GearTrainConfig ConfigOf(int meshes) {
    return meshes == 1   ? GearTrainConfig::SingleReduction
           : meshes == 2 ? GearTrainConfig::DoubleReduction
                         : GearTrainConfig::TripleReduction;
}

TrainCheck CheckFit(const ToothCounts& teeth, int meshes, const TrainFit& fit, double module,
                    ToothFormKind form) {
    TrainOptions options;
    options.layout = ShaftLayout::Given;
    options.directions = fit.directions;
    options.form = form;
    return CheckTrain(ConfigOf(meshes), teeth, module, ToothSizeUnit::Module, 20.0, options);
}

double Reach(const TrainCheck& check) {
    const Point2 last = check.shafts.back();
    return std::hypot(last.x - check.shafts.front().x, last.y - check.shafts.front().y);
}

TEST(TrainFit, EveryLayoutFoundPassesTheTrainCheck) {
    std::mt19937 rng(20270102);
    const auto uniform = [&](int lo, int hi) {
        return std::uniform_int_distribution(lo, hi)(rng);
    };
    int fitted = 0, refused = 0, folded = 0;
    for (int i = 0; i < 3000; ++i) {
        const int meshes = uniform(1, 3);
        ToothCounts teeth{};
        for (int g = 0; g < 2 * meshes; ++g)
            teeth[g] = uniform(0, 3) == 0 ? uniform(6, 14) : uniform(15, 127);
        const double module = uniform(0, 1) ? 1.0 : 1.5;
        const ToothFormKind form =
            uniform(0, 3) == 0 ? ToothFormKind::Cycloidal : ToothFormKind::Involute;
        ReachLimits reach;
        if (uniform(0, 1))
            reach.max = uniform(20, 200) * module;
        if (uniform(0, 2) == 0)
            reach.min = uniform(10, 150) * module;
        const TrainFitter fitter(module, ToothSizeUnit::Module, form);
        const std::optional<TrainFit> fit = fitter.Fit(teeth, meshes, reach);
        if (!reach.min && !reach.max) {
            // Without limits the straight line is the best there is.
            TrainOptions line;
            line.form = form;
            const TrainCheck straight =
                CheckTrain(ConfigOf(meshes), teeth, module, ToothSizeUnit::Module, 20.0, line);
            EXPECT_EQ(fit.has_value(), straight.clashes.empty());
        }
        if (!fit) {
            ++refused;
            continue;
        }
        ++fitted;
        folded += fit->directions[1] != 0.0 || fit->directions[2] != 0.0;
        const TrainCheck check = CheckFit(teeth, meshes, *fit, module, form);
        SCOPED_TRACE(testing::Message()
                     << "meshes " << meshes << " teeth " << teeth[0] << " " << teeth[1] << " "
                     << teeth[2] << " " << teeth[3] << " " << teeth[4] << " " << teeth[5]);
        for (const ShaftClash& clash : check.clashes)
            ADD_FAILURE() << ClashText(clash, ToothSizeUnit::Module);
        EXPECT_NEAR(Reach(check), fit->reach, 1e-6);
        EXPECT_GE(fit->reach, reach.min.value_or(0.0) - 1e-6);
        EXPECT_LE(fit->reach, reach.max.value_or(INFINITY) + 1e-6);
    }
    // The cases must reach both answers and the folded layouts.
    EXPECT_GT(fitted, 300);
    EXPECT_GT(refused, 300);
    EXPECT_GT(folded, 100);
}

// A mini lathe at module 1, 36 TPI on a 1.5 mm leadscrew: the same gears
// in two arrangements; in the first the 80 on the stud reaches the
// spindle-side shaft. And a clock train, wheels 60 and 64 driving pinions
// of 8: the 64 on the first arbor's shaft reaches the centre arbor.
TEST(TrainFit, OneArrangementClashesWhereAnotherFits) {
    const struct {
        ToothCounts clashes, fits;
        int meshes;
        ToothFormKind form;
        ReachLimits reach;
    } cases[] = {
        {{21, 55, 80, 65}, {21, 65, 80, 55}, 2, ToothFormKind::Involute, {82.0, std::nullopt}},
        {{60, 8, 64, 8}, {64, 8, 60, 8}, 2, ToothFormKind::Cycloidal, {}},
        {{60, 8, 64, 8}, {64, 8, 60, 8}, 2, ToothFormKind::Involute, {}},
    };
    for (const auto& c : cases) {
        const TrainFitter fitter(1.0, ToothSizeUnit::Module, c.form);
        EXPECT_FALSE(fitter.Fit(c.clashes, c.meshes, c.reach))
            << c.clashes[0] << " " << c.clashes[2];
        EXPECT_TRUE(fitter.Fit(c.fits, c.meshes, c.reach)) << c.fits[0] << " " << c.fits[2];
    }
}

// A lathe's leadscrew stands at a fixed distance from the spindle's stud:
// the banjo's stud goes where the two centre distances meet there.
TEST(TrainFit, AFixedDistancePutsTheStudWhereBothMeshesMeetIt) {
    const TrainFitter fitter(1.0, ToothSizeUnit::Module, ToothFormKind::Involute);
    const ToothCounts teeth{40, 55, 21, 65};  // 47.5 and 43 mm
    for (const double distance : {60.0, 82.0, 90.5}) {
        const std::optional<TrainFit> fit = fitter.Fit(teeth, 2, {distance, distance});
        ASSERT_TRUE(fit) << distance;
        const TrainCheck check = CheckFit(teeth, 2, *fit, 1.0, ToothFormKind::Involute);
        EXPECT_NEAR(Reach(check), distance, 1e-9);
        EXPECT_NEAR(std::hypot(check.shafts[1].x, check.shafts[1].y), 47.5, 1e-9);
        EXPECT_TRUE(check.clashes.empty());
    }
    // Beyond the straight line, or closer than the meshes fold.
    EXPECT_FALSE(fitter.Fit(teeth, 2, {91.0, 91.0}));
    EXPECT_FALSE(fitter.Fit(teeth, 2, {4.0, 4.0}));
}

// One fitter asked from several threads at once (as the change-gear search
// does) answers each train as the train check does, also once its table of
// meshes is full (more tooth pairs than it keeps).
TEST(TrainFit, ManyThreadsShareOneFitter) {
    std::mt19937 rng(20270103);
    const auto uniform = [&](int lo, int hi) {
        return std::uniform_int_distribution(lo, hi)(rng);
    };
    struct Case {
        ToothCounts teeth{};
        int meshes = 1;
        bool fits = false;
    };
    std::vector<Case> cases(60000);
    int fits = 0;
    for (Case& c : cases) {
        c.meshes = uniform(1, 3);
        for (int g = 0; g < 2 * c.meshes; ++g)
            c.teeth[g] = uniform(0, 2) == 0 ? uniform(8, 30) : uniform(10, 600);
        TrainOptions line;
        c.fits = CheckTrain(ConfigOf(c.meshes), c.teeth, 1.0, ToothSizeUnit::Module, 20.0, line)
                     .clashes.empty();
        fits += c.fits;
    }
    ASSERT_GT(fits, 1000);
    ASSERT_LT(fits, 59000);
    const TrainFitter fitter(1.0, ToothSizeUnit::Module, ToothFormKind::Involute);
    constexpr int kThreads = 8;
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread its own order, so that they fill the table together.
            for (std::size_t k = 0; k < cases.size(); ++k) {
                const Case& c =
                    cases[(k * 7919 + static_cast<std::size_t>(t) * 4099) % cases.size()];
                wrong[static_cast<std::size_t>(t)] +=
                    fitter.Fit(c.teeth, c.meshes).has_value() != c.fits;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(wrong[static_cast<std::size_t>(t)], 0) << "thread " << t;
}

}  // namespace
}  // namespace tervane
