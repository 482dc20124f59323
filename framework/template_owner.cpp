#include "framework/template_owner.h"

namespace tervane {

TemplateOwner::TemplateOwner(QWidget& widget, int templateId)
    : m_templateId(templateId), m_host(new ControlHost(widget)) {}

TemplateOwner::TemplateOwner(QWidget& widget, DialogTemplate givenTemplate)
    : TemplateOwner(widget, givenTemplate.id) {
    m_givenTemplate = std::move(givenTemplate);
}

std::optional<DialogTemplate> TemplateOwner::LoadTemplate() const {
    if (m_givenTemplate)
        return m_givenTemplate;
    return LoadDialogTemplate(m_templateId);
}

bool TemplateOwner::Build(const DialogTemplate& dialogTemplate, const ExchangeFields& fields) {
    return BindAndBuild(*m_host, dialogTemplate, fields);
}

bool TemplateOwner::Exchange(bool saveAndValidate, const ExchangeFields& fields) {
    return RunExchange(*m_host, saveAndValidate, fields);
}

}  // namespace tervane
