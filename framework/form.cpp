#include "framework/form.h"

namespace tervane {

Form::Form(int templateId, QWidget* parent)
    : QWidget(parent), m_templateId(templateId), m_host(new ControlHost(*this)) {}

Form::Form(DialogTemplate formTemplate, QWidget* parent) : Form(formTemplate.id, parent) {
    m_givenTemplate = std::move(formTemplate);
}

Form::~Form() = default;

bool Form::Create() {
    if (m_host->IsBuilt())
        return true;
    std::optional<DialogTemplate> formTemplate = m_givenTemplate;
    if (!formTemplate)
        formTemplate = LoadDialogTemplate(m_templateId);
    if (!formTemplate)
        return false;
    formTemplate->styles |= DialogStyleChild;
    return BindAndBuild(*m_host, *formTemplate, [this](DataExchange& dx) { DoDataExchange(dx); });
}

bool Form::UpdateData(bool saveAndValidate) {
    return RunExchange(*m_host, saveAndValidate, [this](DataExchange& dx) { DoDataExchange(dx); });
}

bool Form::OnCmdMsg(int commandId) {
    return m_host->Notify(commandId, Notification::Clicked);
}

void Form::OnInitialUpdate() {
    UpdateData(false);
}

void Form::DoDataExchange(DataExchange&) {}

}  // namespace tervane
