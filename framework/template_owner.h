// TemplateOwner: what a Dialog and a Form share. Either is a widget laid out
// by a template, identified by its template id or given one as data; it has
// one ControlHost (the controls, their ids and the handler table) and one
// DoDataExchange that the binding phase, writes and reads all run.
#pragma once

#include "framework/control_host.h"
#include "framework/data_exchange.h"
#include "framework/dialog_template.h"

#include <QWidget>

#include <optional>

namespace tervane {

class TemplateOwner {
public:
    TemplateOwner(QWidget& widget, int templateId);
    TemplateOwner(QWidget& widget, DialogTemplate givenTemplate);
    TemplateOwner(const TemplateOwner&) = delete;
    TemplateOwner& operator=(const TemplateOwner&) = delete;

    int TemplateId() const { return m_templateId; }
    ControlHost& Controls() const { return *m_host; }
    QWidget* Item(int id) const { return m_host->Item(id); }

    // The given template, else the bundle's one of TemplateId().
    std::optional<DialogTemplate> LoadTemplate() const;
    // Binds the owner's members and builds the controls of dialogTemplate.
    bool Build(const DialogTemplate& dialogTemplate, const ExchangeFields& fields);
    bool Exchange(bool saveAndValidate, const ExchangeFields& fields);

    // One entry of the handler table, a member function of self.
    template <class T>
    void MapMessage(T* self, int id, Notification notification, void (T::*handler)()) {
        m_host->MapMessage(id, notification, [self, handler] { (self->*handler)(); });
    }

private:
    int m_templateId;
    std::optional<DialogTemplate> m_givenTemplate;
    ControlHost* m_host;  // owned by the widget (its QObject parent)
};

}  // namespace tervane
