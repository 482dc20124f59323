// The one seam every modal run passes through: Dialog::DoModal and
// MessageBox hand their window to the current ModalRunner. The program runs
// exec(); tests install one of their own (ScopedModalRunner) that records
// what was asked for and answers from a plan, with no event loop.
#pragma once

#include <QMessageBox>
#include <QString>

class QDialog;

namespace tervane {

// Command and result ids of the two standard buttons.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

struct ModalRequest {
    enum class Kind { Dialog, MessageBox };
    Kind kind = Kind::Dialog;
    QString className;   // e.g. "tervane::CAboutDlg"; "QMessageBox" for boxes
    int templateId = 0;  // dialogs only
    QString caption;
    QString text;  // message boxes only
};

class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    // Runs window modally and returns how it ended: the dialog's end code,
    // kIdOk for a message box closed with OK.
    virtual int Run(QDialog& window, const ModalRequest& request) = 0;
};

// Production: exec(), with the arrow cursor while a wait cursor is up.
class ExecModalRunner final : public ModalRunner {
public:
    int Run(QDialog& window, const ModalRequest& request) override;
};

ModalRunner& CurrentModalRunner();

// Installs a runner for its lifetime, then restores the previous one.
class ScopedModalRunner {
public:
    explicit ScopedModalRunner(ModalRunner& runner);
    ~ScopedModalRunner();
    ScopedModalRunner(const ScopedModalRunner&) = delete;
    ScopedModalRunner& operator=(const ScopedModalRunner&) = delete;

private:
    ModalRunner* m_previous;
};

// A message box captioned with the application title (string 57344), white
// with black text, with an OK button, run through the current runner.
// owner: the window to centre over; default the active window.
int MessageBox(const QString& text, QMessageBox::Icon icon = QMessageBox::NoIcon,
               QWidget* owner = nullptr);

// A question with Yes and No buttons, captioned and coloured as MessageBox,
// run through the current runner; whether the answer was Yes (a scripted
// runner answers Yes only when planned with QMessageBox::Yes).
bool AskYesNo(const QString& text, QWidget* owner = nullptr);

// White background and black text, the colours of every dialog and message
// box of the program.
void ApplyDialogColours(QWidget& window);

}  // namespace tervane
