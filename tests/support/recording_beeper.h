// A Beeper for tests: records each request, and calls onBeep (if set) as it
// comes, so a test can note what else had happened by then. Installed with
// ScopedBeeper.
#pragma once

#include "framework/beep.h"

#include <functional>
#include <vector>

namespace tervane {

class RecordingBeeper final : public Beeper {
public:
    struct Request {
        int frequencyHz = 0;
        int durationMs = 0;
        friend bool operator==(const Request&, const Request&) = default;
    };

    void Beep(int frequencyHz, int durationMs) override {
        requests.push_back({frequencyHz, durationMs});
        if (onBeep)
            onBeep();
    }

    std::vector<Request> requests;
    std::function<void()> onBeep;
};

}  // namespace tervane
