// tervane-contact-ratio: opens the contact ratio calculator on its own, as
// the form's "Calculate Contact Ratio" button does.
#include "geometry/contact_ratio_dlg.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tervane::CContactRatioDlg dialog;
    return dialog.DoModal() == -1 ? 1 : 0;
}
