#include "dialogs/contact_ratio_dlg.h"

#include "common/number_text.h"
#include "framework/controls.h"
#include "framework/resource_images.h"
#include "res/resource_bundle.h"
#include "res/resource_ids.h"

#include <QLineEdit>

#include <cstdlib>
#include <string>

namespace tervane {

namespace {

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

// The fields have no caption of their own: each is named by its row label
// and its gear's column heading, or by its own label.
constexpr AccessibleName kFieldNames[] = {
    {IDC_CR_TOOTH_SIZE, "Diametral Pitch or Module"},
    {IDC_CR_TEETH1, "First Gear Number Of Teeth"},
    {IDC_CR_TEETH2, "Second Gear Number Of Teeth"},
    {IDC_CR_PITCH_DIAMETER1, "First Gear Pitch Diameter"},
    {IDC_CR_PITCH_DIAMETER2, "Second Gear Pitch Diameter"},
    {IDC_CR_OUTER_RADIUS1, "First Gear Outer Radius"},
    {IDC_CR_OUTER_RADIUS2, "Second Gear Outer Radius"},
    {IDC_CR_BASE_RADIUS1, "First Gear Base Circle Radius"},
    {IDC_CR_BASE_RADIUS2, "Second Gear Base Circle Radius"},
    {IDC_CR_CENTER_DISTANCE, "Nominal Center Distance"},
    {IDC_CR_CONTACT_RATIO, "Contact Ratio"},
    {IDC_CR_PRESSURE_ANGLE, "Pressure Angle"},
};

}  // namespace

double AngleFromText(const QString& text) {
    return ReadLeadingNumber(text.toStdString());
}

CContactRatioDlg::CContactRatioDlg(QWidget* parent) : Dialog(IDD_CONTACT_RATIO, parent) {
    MapMessage(IDC_CR_CALCULATE, Notification::Clicked, &CContactRatioDlg::OnCalculate);
    MapMessage(IDC_CR_PITCH, Notification::Clicked, &CContactRatioDlg::OnPitch);
    MapMessage(IDC_CR_MODULE, Notification::Clicked, &CContactRatioDlg::OnModule);
    for (int id : {IDC_CR_TEETH1, IDC_CR_TEETH2, IDC_CR_TOOTH_SIZE, IDC_CR_PRESSURE_ANGLE})
        MapMessage(id, Notification::SetFocus, &CContactRatioDlg::OnInputFocus);
}

void CContactRatioDlg::DoDataExchange(DataExchange& dx) {
    // No range checks: any value is computed, degenerate ones included.
    DDX_Shown(dx, IDC_CR_CENTER_DISTANCE, m_centerDistance);
    DDX_Shown(dx, IDC_CR_TOOTH_SIZE, m_pitchOrModule);
    DDX_Text(dx, IDC_CR_TEETH1, m_teeth1);
    DDX_Text(dx, IDC_CR_TEETH2, m_teeth2);
    DDX_Shown(dx, IDC_CR_PITCH_DIAMETER1, m_pitchDiameter1);
    DDX_Shown(dx, IDC_CR_PITCH_DIAMETER2, m_pitchDiameter2);
    DDX_Shown(dx, IDC_CR_OUTER_RADIUS1, m_outerRadius1);
    DDX_Shown(dx, IDC_CR_OUTER_RADIUS2, m_outerRadius2);
    DDX_Shown(dx, IDC_CR_BASE_RADIUS1, m_baseRadius1);
    DDX_Shown(dx, IDC_CR_BASE_RADIUS2, m_baseRadius2);
    DDX_CBString(dx, IDC_CR_PRESSURE_ANGLE, m_pressureAngleText);
    DDX_Shown(dx, IDC_CR_CONTACT_RATIO, m_contactRatio);
}

bool CContactRatioDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    setWindowIcon(LoadIcon(IDR_MAINFRAME));
    SetAccessibleNames(Controls(), kFieldNames);
    CheckDlgButton(IDC_CR_PITCH, true);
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
        IsDlgButtonChecked(IDC_CR_PITCH) ? ToothSizeUnit::DiametralPitch : ToothSizeUnit::Module;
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
