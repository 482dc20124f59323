#include "dialogs/info_dialogs.h"

#include "framework/resource_images.h"
#include "res/resource_bundle.h"
#include "res/resource_ids.h"

#include <initializer_list>

namespace tervane {

bool DisclaimerAccepted = false;

namespace {

constexpr int kAgreeId = kIdOk;
constexpr int kDisagreeId = kIdCancel;

// Steps 2 and 3 of every opening: the big icon, then the button colours.
void DressInfoDialog(Dialog& dialog, std::initializer_list<CTintButton*> buttons) {
    dialog.setWindowIcon(LoadIcon(IDR_MAINFRAME));
    for (CTintButton* button : buttons) {
        if (button)
            button->SetColors(kButtonTextColor, kButtonFaceColor, kButtonDisabledFaceColor);
    }
}

}  // namespace

COneButtonDlg::COneButtonDlg(int templateId, QWidget* parent) : Dialog(templateId, parent) {}

void COneButtonDlg::DoDataExchange(DataExchange& dx) {
    Dialog::DoDataExchange(dx);
    DDX_Control(dx, kIdOk, m_okButton);
}

bool COneButtonDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    DressInfoDialog(*this, {m_okButton});
    return true;
}

CDisclaimerDlg::CDisclaimerDlg(QWidget* parent) : Dialog(IDD_DISCLAIMER, parent) {
    MapMessage(kDisagreeId, Notification::Clicked, &CDisclaimerDlg::OnDisagree);
}

void CDisclaimerDlg::DoDataExchange(DataExchange& dx) {
    Dialog::DoDataExchange(dx);
    DDX_Control(dx, kAgreeId, m_agreeButton);
    DDX_Control(dx, kDisagreeId, m_disagreeButton);
}

bool CDisclaimerDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    DressInfoDialog(*this, {m_agreeButton, m_disagreeButton});
    return true;
}

void CDisclaimerDlg::OnDisagree() {
    DisclaimerAccepted = false;
    EndDialog(kIdCancel);
}

}  // namespace tervane
