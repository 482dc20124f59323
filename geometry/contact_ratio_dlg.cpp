#include "geometry/contact_ratio_dlg.h"

#include "res/resource_bundle.h"

#include <QLineEdit>

#include <locale.h>
#include <cstdlib>
#include <string>

namespace tervane {

namespace {

enum : int {
    kIdCalculate = 1006,
    kIdPitch = 1009,
    kIdModule = 1010,
    kIdToothSize = 1018,
    kIdTeeth1 = 1014,
    kIdTeeth2 = 1015,
    kIdCenterDistance = 1016,
    kIdContactRatio = 1011,
    kIdPitchDiameter1 = 1002,
    kIdPitchDiameter2 = 1013,
    kIdOuterRadius1 = 1008,
    kIdOuterRadius2 = 1019,
    kIdBaseRadius1 = 1012,
    kIdBaseRadius2 = 1020,
    kIdPressureAngle = 1040,
};

// The exchange of a double result. Fifteen digits are wider than the
// template's fields, which show the leading ones; the whole value is in the
// read-only field's tooltip.
void DDX_Shown(DataExchange& dx, int id, double& value) {
    DDX_Text(dx, id, value);
    if (dx.GetPhase() != DataExchange::Phase::Write)
        return;
    auto edit = qobject_cast<QLineEdit*>(dx.LastControl());
    if (edit && edit->isReadOnly())
        edit->setToolTip(edit->text());
}

}  // namespace

double AngleFromText(const QString& text) {
    // atof follows the process locale, which the platform may have set to one
    // with a decimal comma; the list's "14.5" must read as 14.5 everywhere.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const std::string bytes = text.toStdString();
    return strtod_l(bytes.c_str(), nullptr, cLocale);
}

CContactRatioDlg::CContactRatioDlg(QWidget* parent) : Dialog(136, parent) {
    MapMessage(kIdCalculate, Notification::Clicked, &CContactRatioDlg::OnCalculate);
    MapMessage(kIdPitch, Notification::Clicked, &CContactRatioDlg::OnPitch);
    MapMessage(kIdModule, Notification::Clicked, &CContactRatioDlg::OnModule);
    for (int id : {kIdTeeth1, kIdTeeth2, kIdToothSize, kIdPressureAngle})
        MapMessage(id, Notification::SetFocus, &CContactRatioDlg::OnInputFocus);
}

void CContactRatioDlg::DoDataExchange(DataExchange& dx) {
    // No range checks: any value is computed, degenerate ones included.
    DDX_Shown(dx, kIdCenterDistance, m_centerDistance);
    DDX_Shown(dx, kIdToothSize, m_pitchOrModule);
    DDX_Text(dx, kIdTeeth1, m_teeth1);
    DDX_Text(dx, kIdTeeth2, m_teeth2);
    DDX_Shown(dx, kIdPitchDiameter1, m_pitchDiameter1);
    DDX_Shown(dx, kIdPitchDiameter2, m_pitchDiameter2);
    DDX_Shown(dx, kIdOuterRadius1, m_outerRadius1);
    DDX_Shown(dx, kIdOuterRadius2, m_outerRadius2);
    DDX_Shown(dx, kIdBaseRadius1, m_baseRadius1);
    DDX_Shown(dx, kIdBaseRadius2, m_baseRadius2);
    DDX_CBString(dx, kIdPressureAngle, m_pressureAngleText);
    DDX_Shown(dx, kIdContactRatio, m_contactRatio);
}

bool CContactRatioDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    setWindowIcon(ApplicationIcon());
    CheckDlgButton(kIdPitch, true);
    return true;  // the focus goes to the first tab stop, CALCULATE
}

void CContactRatioDlg::OnOK() {
    Dialog::OnOK();
}

void CContactRatioDlg::TakeAngleFromText() {
    m_pressureAngle = AngleFromText(m_pressureAngleText);
}

void CContactRatioDlg::Compute(ToothSizeUnit unit) {
    Store(ComputeGearPair(m_teeth1, m_teeth2, m_pitchOrModule, unit, m_pressureAngle));
}

void CContactRatioDlg::Store(const GearPairGeometry& g) {
    m_centerDistance = g.centerDistance;
    m_pitchRadius1 = g.pitchRadius1;
    m_pitchRadius2 = g.pitchRadius2;
    m_circularPitch = g.circularPitch;
    m_pitchDiameter1 = g.pitchDiameter1;
    m_pitchDiameter2 = g.pitchDiameter2;
    m_outerRadius1 = g.outerRadius1;
    m_outerRadius2 = g.outerRadius2;
    m_baseRadius1 = g.baseRadius1;
    m_baseRadius2 = g.baseRadius2;
    m_contactRatio = g.contactRatio;
}

void CContactRatioDlg::OnCalculate() {
    UpdateData(true);
    // The radio button decides, not m_pitchMode.
    const ToothSizeUnit unit =
        IsDlgButtonChecked(kIdPitch) ? ToothSizeUnit::DiametralPitch : ToothSizeUnit::Module;
    TakeAngleFromText();
    Compute(unit);
    UpdateData(false);
}

void CContactRatioDlg::OnModule() {
    SwitchUnit(ToothSizeUnit::Module);
}

void CContactRatioDlg::OnPitch() {
    SwitchUnit(ToothSizeUnit::DiametralPitch);
}

// Either radio button: the entered value becomes the same size in the other
// unit (25.4 / value both ways) and everything is computed again in it. A
// click on the unit already in use changes nothing.
void CContactRatioDlg::SwitchUnit(ToothSizeUnit unit) {
    const bool module = unit == ToothSizeUnit::Module;
    if (module ? m_moduleMode : m_pitchMode)
        return;
    UpdateData(true);
    m_moduleMode = module;
    m_pitchMode = !module;
    TakeAngleFromText();
    m_pitchOrModule = ConvertToothSize(m_pitchOrModule);
    Compute(unit);
    UpdateData(false);
}

void CContactRatioDlg::OnInputFocus() {
    UpdateData(true);
    m_centerDistance = 0.0;
    m_contactRatio = 0.0;
    UpdateData(false);
}

}  // namespace tervane
