// CContactRatioDlg: the modal calculator for one gear pair (template 136).
//
// The user enters two tooth counts, a tooth size as a diametral pitch or a
// module and a pressure angle, presses CALCULATE and reads the pitch
// diameters, outer and base radii, the centre distance and the contact ratio
// of ComputeGearPair. The Pitch and Module radio buttons convert the tooth
// size and recompute in the new unit. The dialog takes nothing from its
// opener and gives nothing back.
#pragma once

#include "framework/dialog.h"
#include "geometry/gear_pair.h"

#include <QString>

namespace tervane {

class CContactRatioDlg final : public Dialog {
    Q_OBJECT
public:
    explicit CContactRatioDlg(QWidget* parent = nullptr);

    // The fields, in the order the calculator has always declared them.
    double m_centerDistance = 0.0;
    double m_pitchOrModule = 48.0;
    int m_teeth1 = 20;
    int m_teeth2 = 20;
    double m_pitchRadius1 = 0.0;   // not shown
    double m_pitchRadius2 = 0.0;   // not shown
    double m_circularPitch = 0.0;  // not shown
    double m_pitchDiameter1 = 0.0;
    double m_pitchDiameter2 = 0.0;
    double m_outerRadius1 = 0.0;
    double m_outerRadius2 = 0.0;
    double m_baseRadius1 = 0.0;
    double m_baseRadius2 = 0.0;
    double m_pressureAngle = 0.0;  // from m_pressureAngleText before every computation
    QString m_pressureAngleText = QStringLiteral("20");
    double m_contactRatio = 0.0;
    bool m_moduleMode = false;  // m_pitchOrModule holds a module
    bool m_pitchMode = true;    // m_pitchOrModule holds a diametral pitch

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void OnOK() override;

private:
    void OnCalculate();
    void OnPitch();
    void OnModule();
    void OnInputFocus();

    void SwitchUnit(ToothSizeUnit unit);
    void TakeAngleFromText();
    void Compute(ToothSizeUnit unit);
    void Store(const GearPairGeometry& geometry);
};

// The pressure angle of a text as C's atof reads it in the C locale: leading
// blanks skipped, the leading number taken, the rest ignored, 0 when the text
// does not begin with a number.
double AngleFromText(const QString& text);

}  // namespace tervane
