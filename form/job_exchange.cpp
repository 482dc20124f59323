// The form's problem as a job: taken from the form as a handler reads it,
// checked as the form checks what is typed, and put back into the form with
// the layout of its configuration.
#include "common/field_rules.h"
#include "form/configurations.h"
#include "form/form_layout.h"
#include "form/gear_rows.h"
#include "form/quadrel_view.h"
#include "framework/data_exchange.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

#include <cmath>

namespace tervane {

namespace {

// "Target Reduction: Please enter a number between 1 and 99000.": the
// field's label on the form (a gear's after the gear's name, "N1 minimum")
// and the message the form shows for it.
std::string Named(std::string_view label, const QString& message) {
    return (QString::fromUtf8(label.data(), static_cast<int>(label.size())) + QStringLiteral(": ") +
            message)
        .toStdString();
}

std::string GearLabel(int gear, const rules::WholeField& field) {
    return std::string(kGearRows[gear].name) + " " + std::string(field.names.label);
}

// The form's check of a field with the rule's bounds: nullopt when the
// value is taken, else the refusal with the form's message.
std::optional<std::string> Refused(double value, const rules::RealField& field) {
    // Written so that a value that is no finite number is refused too.
    if (std::isfinite(value) && field.Holds(value))
        return std::nullopt;
    return Named(field.names.label, NumberRangeMessage(field.minimum, field.maximum));
}

std::optional<std::string> Refused(int value, const rules::WholeField& field,
                                   std::string_view label) {
    if (field.Holds(value))
        return std::nullopt;
    return Named(label, IntegerRangeMessage(field.minimum, field.maximum));
}

}  // namespace

std::optional<FormJob> CQuadrelView::TakeJob() {
    if (!ReadForm())
        return std::nullopt;
    FormJob job;
    job.config = m_config;
    job.target = m_targetReduction;
    job.range = m_convergenceRange;
    job.maxSolutions = m_maxSolutions;
    job.minimum = m_minTeeth;
    job.maximum = m_maxTeeth;
    job.profile = m_profileTeeth;
    return job;
}

std::optional<std::string> CQuadrelView::JobRefusal(const FormJob& job) const {
    if (!IsConfigOffered(m_switches, job.config))
        return "the configuration \"" + std::string(SelectorText(job.config)) +
               "\" is not offered by this build.";
    // The form's own checks, in its exchange order.
    if (auto refusal = Refused(job.target, rules::kTargetReduction))
        return refusal;
    if (auto refusal = Refused(job.range, rules::kConvergenceRange))
        return refusal;
    for (int gear : kMinimumExchangeOrder)
        if (auto refusal = Refused(job.minimum[gear], rules::kFormMinimumTeeth,
                                   GearLabel(gear, rules::kFormMinimumTeeth)))
            return refusal;
    for (int gear : kMaximumExchangeOrder)
        if (auto refusal = Refused(job.maximum[gear], rules::kFormMaximumTeeth,
                                   GearLabel(gear, rules::kFormMaximumTeeth)))
            return refusal;
    if (auto refusal = Refused(job.maxSolutions, rules::kFormMaxSolutions,
                               rules::kFormMaxSolutions.names.label))
        return refusal;
    // What the range handlers keep: no minimum above its maximum, and every
    // profile count a count the profile can show.
    for (int gear = 0; gear < kGearSlots; ++gear) {
        if (job.minimum[gear] > job.maximum[gear])
            return GearLabel(gear, rules::kFormMinimumTeeth) + " is above its maximum.";
        if (auto refusal = Refused(job.profile[gear], rules::kFormProfileTeeth,
                                   GearLabel(gear, rules::kFormProfileTeeth)))
            return refusal;
    }
    return std::nullopt;
}

void CQuadrelView::PutJob(const FormJob& job) {
    m_config = job.config;
    m_targetReduction = job.target;
    m_convergenceRange = job.range;
    m_maxSolutions = job.maxSolutions;
    m_minTeeth = job.minimum;
    m_maxTeeth = job.maximum;
    m_profileTeeth = job.profile;
    m_solutionsFound = 0;
    m_solutionList->clear();
    ApplyLayout(LayoutOf(m_config));
    {
        const QSignalBlocker blocker(m_configCombo);
        m_configCombo->setCurrentIndex(static_cast<int>(m_config));
    }
    SetSpinRanges();
    RecalcProfile();
    UpdateData(false);
}

}  // namespace tervane
