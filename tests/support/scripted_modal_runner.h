// A ModalRunner for tests, installed with ScopedModalRunner. Each run takes
// the next planned answer (or a default one): it records the request, runs
// the answer's action on the window (which may click its buttons; an action
// that ends a Dialog sets its end code), and returns the answer's result if
// it has one, else the end code the action produced, else kIdOk for a
// message box and kIdCancel for a dialog. No event loop runs.
#pragma once

#include "framework/modal_runner.h"

#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QDialog;

namespace tervane {

class ScriptedModalRunner final : public ModalRunner {
public:
    struct Answer {
        std::optional<int> result;
        std::function<void(QDialog&)> action;
    };

    void Plan(Answer answer) { m_plan.push_back(std::move(answer)); }
    void PlanResult(int result) { Plan({result, {}}); }
    void PlanAction(std::function<void(QDialog&)> action) {
        Plan({std::nullopt, std::move(action)});
    }

    int Run(QDialog& window, const ModalRequest& request) override;

    const std::vector<ModalRequest>& Requests() const { return m_requests; }
    // Message box texts in order, the most common thing a test checks.
    std::vector<QString> MessageTexts() const;
    void Clear() {
        m_requests.clear();
        m_plan.clear();
    }

private:
    std::deque<Answer> m_plan;
    std::vector<ModalRequest> m_requests;
};

}  // namespace tervane
