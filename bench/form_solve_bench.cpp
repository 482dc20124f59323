// SOLVE from the click to the list filled and the profile shown, with the
// form's defaults, for each single and double configuration: the whole
// command through the real form (exchange, search under the real hooks and
// the production stop poll, list, profile, dialogs answered by the scripted
// runner), in a shown main window on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise. The goal is under 50 ms per click.
#include "form/configurations.h"
#include "form/quadrel_view.h"
#include "framework/controls.h"
#include "res/resource_ids.h"
#include "tests/support/recording_beeper.h"
#include "tests/support/scripted_modal_runner.h"
#include "widgets/tint_button.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QListWidget>
#include <QMainWindow>
#include <QStatusBar>

namespace {

using namespace tervane;

void SolveFromTheClick(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    ScriptedModalRunner runner;
    ScopedModalRunner runnerScope(runner);
    RecordingBeeper beeper;  // the bell would ring once per iteration
    ScopedBeeper beeperScope(beeper);
    QMainWindow frame;
    auto view = new CQuadrelView(BuildSwitches{});
    view->Create();
    frame.statusBar();
    frame.setCentralWidget(view);
    view->OnInitialUpdate();
    frame.show();
    view->m_configCombo->setCurrentIndex(index);
    view->Controls().Notify(IDC_CONFIG_COMBO, Notification::SelChange);
    for (auto _ : state) {
        view->m_solveButton->click();
        benchmark::DoNotOptimize(view->m_solutionList->count());
    }
    state.SetLabel(std::string(kSelectorTexts[static_cast<std::size_t>(index)]));
    state.counters["lines"] = view->m_solutionList->count();
}

BENCHMARK(SolveFromTheClick)
    ->DenseRange(0, kTemplateSelectorItems - 1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
