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
    {
        DataExchange binding(*m_host, DataExchange::Phase::Bind);
        DoDataExchange(binding);
    }
    return m_host->Build(*formTemplate);
}

bool Form::UpdateData(bool saveAndValidate) {
    if (!m_host->IsBuilt())
        return false;
    ControlHost::ExchangeScope guard(*m_host);
    DataExchange dx(*m_host,
                    saveAndValidate ? DataExchange::Phase::Read : DataExchange::Phase::Write);
    DoDataExchange(dx);
    return !dx.Failed();
}

void Form::OnInitialUpdate() {
    UpdateData(false);
}

void Form::DoDataExchange(DataExchange&) {}

}  // namespace tervane
