// A job's values and the form's fields are checked by the same rules: a
// value the form refuses when typed is refused in a job with the same
// message after the field's label, and a value at a bound passes both.
#include "common/field_rules.h"
#include "framework/data_exchange.h"
#include "res/resource_ids.h"
#include "tests/form/view_shell.h"

#include <gtest/gtest.h>

#include <QSignalBlocker>

#include <algorithm>
#include <functional>
#include <optional>

namespace tervane {
namespace {

struct JobCase {
    const char* name;
    int id;                             // the form's field
    QString text;                       // typed into it
    std::function<void(FormJob&)> put;  // the same value in a job
    std::optional<std::string> label;   // refused: the job's label of the field
};

void PrintTo(const JobCase& c, std::ostream* out) {
    *out << c.name;
}

class JobRefusalTest : public ::testing::TestWithParam<JobCase> {};

TEST_P(JobRefusalTest, AgreesWithTheFormsExchange) {
    const JobCase& c = GetParam();
    ViewShell shell;
    std::optional<FormJob> job = shell.view->TakeJob();
    ASSERT_TRUE(job.has_value());
    c.put(*job);
    const std::optional<std::string> refusal = shell.view->JobRefusal(*job);

    QLineEdit* edit = shell.Edit(c.id);
    {
        const QSignalBlocker blocker(edit);
        edit->setText(c.text);
    }
    const bool read = shell.view->UpdateData(true);
    if (!c.label) {
        EXPECT_TRUE(read);
        EXPECT_EQ(refusal, std::nullopt) << *refusal;
        EXPECT_TRUE(shell.runner.MessageTexts().empty());
        return;
    }
    EXPECT_FALSE(read);
    ASSERT_EQ(shell.runner.MessageTexts().size(), 1u);
    EXPECT_EQ(refusal, *c.label + ": " + shell.runner.MessageTexts()[0].toStdString());
}

JobCase Target(const char* name, double value, bool refused) {
    return {name, IDC_TARGET, QString::number(value, 'g', 17),
            [value](FormJob& job) { job.target = value; },
            refused ? std::optional<std::string>("Target Reduction") : std::nullopt};
}

JobCase Range(const char* name, double value, bool refused) {
    return {name, IDC_RANGE, QString::number(value, 'g', 17),
            [value](FormJob& job) { job.range = value; },
            refused ? std::optional<std::string>("Convergence Range") : std::nullopt};
}

JobCase Minimum(const char* name, int id, int gear, int value, const char* label) {
    return {name, id, QString::number(value),
            [gear, value](FormJob& job) {
                job.minimum[gear] = value;
                job.profile[gear] = std::clamp(value, 1, 500);
                job.maximum[gear] = std::max(job.maximum[gear], value);
            },
            label ? std::optional<std::string>(label) : std::nullopt};
}

JobCase Maximum(const char* name, int id, int gear, int value, const char* label) {
    return {name, id, QString::number(value),
            [gear, value](FormJob& job) { job.maximum[gear] = value; },
            label ? std::optional<std::string>(label) : std::nullopt};
}

JobCase MaxSolutions(const char* name, int value, bool refused) {
    return {name, IDC_MAX_SOLUTIONS, QString::number(value),
            [value](FormJob& job) { job.maxSolutions = value; },
            refused ? std::optional<std::string>("Max # of Solutions") : std::nullopt};
}

INSTANTIATE_TEST_SUITE_P(
    Fields, JobRefusalTest,
    ::testing::Values(Target("TargetLowest", rules::kTargetReduction.minimum, false),
                      Target("TargetBelow", 0.999, true), Target("TargetMinusZero", -0.0, true),
                      Target("TargetHighest", rules::kTargetReduction.maximum, false),
                      Target("TargetAbove", 99000.5, true), Range("RangeZero", 0.0, false),
                      Range("RangeMinusZero", -0.0, false), Range("RangeNegative", -0.001, true),
                      Range("RangeHighest", rules::kConvergenceRange.maximum, false),
                      Range("RangeAbove", 500.01, true),
                      Minimum("MinimumN1Zero", IDC_MIN_N1, 0, 0, "N1 minimum"),
                      Minimum("MinimumN4Lowest", IDC_MIN_N4, 3, 1, nullptr),
                      Minimum("MinimumN6Above", IDC_MIN_N6, 5, 501, "N6 minimum"),
                      Maximum("MaximumN2Highest", IDC_MAX_N2, 1, 500, nullptr),
                      Maximum("MaximumN5Above", IDC_MAX_N5, 4, 501, "N5 maximum"),
                      MaxSolutions("MaxSolutionsZero", 0, false),
                      MaxSolutions("MaxSolutionsHighest", 500, false),
                      MaxSolutions("MaxSolutionsAbove", 501, true),
                      MaxSolutions("MaxSolutionsNegative", -1, true)),
    [](const ::testing::TestParamInfo<JobCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tervane
