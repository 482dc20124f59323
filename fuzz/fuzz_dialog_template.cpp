// The dialog template loader and the builder, on the offscreen platform.
// The input is a template's JSON; one that parses is built into a dialog,
// its fields are typed into and stepped, and small ones are painted. Checked
// beyond crashes: a refused template says why; a built dialog has a widget
// for the first control of each id.
#include "framework/controls.h"
#include "framework/dialog.h"
#include "framework/dialog_template.h"
#include "scratch_folder.h"

#include <QApplication>
#include <QByteArray>
#include <QLineEdit>
#include <QTest>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>

using namespace tervane;

namespace {

// Templates past these are refused by the harness, not the loader: they
// only make each run slow.
constexpr int kMaxControls = 64;
constexpr int kMaxFontPoints = 72;
constexpr int kMaxPaintedUnits = 400;

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz_dialog_template: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a runtime folder Qt makes one in the temporary directory and
    // leaves it: it gets one inside the run's scratch folder.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const std::string& folder = tervane::fuzz::MakeScratchFolder("fuzz-dialog-template");
        Check(!folder.empty(), "no scratch folder");
        const std::string runtime = folder + "/runtime";
        Check(::mkdir(runtime.c_str(), 0700) == 0, "no runtime folder");
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime));
    }
    static int argc = 1;
    static char name[] = "fuzz_dialog_template";
    static char* argv[] = {name, nullptr};
    // Never destroyed: libFuzzer ends the process from inside its loop, and
    // Qt's teardown then runs after statics it needs are gone.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray json(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString error;
    const std::optional<DialogTemplate> parsed = ParseDialogTemplate(json, &error);
    if (!parsed) {
        Check(!error.isEmpty(), "a template refused without a reason");
        return 0;
    }
    const DialogTemplate& t = *parsed;
    if (t.controls.size() > kMaxControls || t.fontPoints > kMaxFontPoints)
        return 0;

    Dialog dialog(t);
    Check(dialog.Create(), "a parsed template was not built");
    std::set<int> ids;
    for (const ControlTemplate& control : t.controls) {
        if (control.id == kNoControlId || !ids.insert(control.id).second)
            continue;
        QWidget* widget = dialog.GetDlgItem(control.id);
        Check(widget != nullptr, "a control with an id has no widget");
        if (auto edit = qobject_cast<QLineEdit*>(widget)) {
            QTest::keyClicks(edit, QStringLiteral("12"));
            QTest::keyClick(edit, Qt::Key_Up);
            QTest::keyClick(edit, Qt::Key_Down);
        } else if (auto spin = qobject_cast<UpDown*>(widget)) {
            spin->Step(+1);
            spin->Step(-1);
        }
    }
    dialog.UpdateData(false);
    dialog.UpdateData(true);
    if (t.size.width() > 0 && t.size.height() > 0 && t.size.width() <= kMaxPaintedUnits &&
        t.size.height() <= kMaxPaintedUnits)
        dialog.grab();
    return 0;
}
