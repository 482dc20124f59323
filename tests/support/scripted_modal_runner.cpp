#include "tests/support/scripted_modal_runner.h"

#include <QDialog>

namespace tervane {

int ScriptedModalRunner::Run(QDialog& window, const ModalRequest& request) {
    m_requests.push_back(request);
    Answer answer;
    if (!m_plan.empty()) {
        answer = std::move(m_plan.front());
        m_plan.pop_front();
    }
    window.setResult(0);
    if (answer.action)
        answer.action(window);
    if (answer.result)
        return *answer.result;
    if (window.result() != 0)
        return window.result();
    return request.kind == ModalRequest::Kind::MessageBox ? kIdOk : kIdCancel;
}

std::vector<QString> ScriptedModalRunner::MessageTexts() const {
    std::vector<QString> texts;
    for (const ModalRequest& request : m_requests) {
        if (request.kind == ModalRequest::Kind::MessageBox)
            texts.push_back(request.text);
    }
    return texts;
}

}  // namespace tervane
