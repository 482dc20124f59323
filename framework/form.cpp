#include "framework/form.h"

namespace tervane {

Form::Form(int templateId, QWidget* parent) : QWidget(parent), m_owner(*this, templateId) {}

Form::Form(DialogTemplate formTemplate, QWidget* parent)
    : QWidget(parent), m_owner(*this, std::move(formTemplate)) {}

Form::~Form() = default;

bool Form::Create() {
    if (Controls().IsBuilt())
        return true;
    std::optional<DialogTemplate> formTemplate = m_owner.LoadTemplate();
    if (!formTemplate)
        return false;
    formTemplate->styles |= DialogStyleChild;
    return m_owner.Build(*formTemplate, Fields());
}

bool Form::UpdateData(bool saveAndValidate) {
    const bool done = m_owner.Exchange(saveAndValidate, Fields());
    if (done && !saveAndValidate)
        OnFieldsWritten();
    return done;
}

bool Form::OnCmdMsg(int commandId) {
    return Controls().Notify(commandId, Notification::Clicked);
}

void Form::OnInitialUpdate() {
    UpdateData(false);
}

void Form::DoDataExchange(DataExchange&) {}

}  // namespace tervane
