// CGearTrainWindow: the modeless "Gear Train" window beside the form. It
// draws the profile's train to scale (TrainView) and lists the checks of
// each mesh: center distance, contact ratio, undercut, interference and
// hunting, warnings and errors marked by colour, icon and word.
//
// The form calls SetTrain on every change of the profile. The tooth size
// (a module or a diametral pitch, as the contact ratio calculator offers
// them) and the pressure angle are the window's own fields. A field that
// cannot be used (not a number, a size not above 0, an angle outside
// (0, 45] degrees) is marked red with the reason as its tooltip and the
// previous drawing stays; a new train from the form is still drawn, with the
// last usable values, until the field is mended.
//
// Export SVG... and Export PNG... (buttons, and the drawing's context menu)
// ask for a file through the file dialog seam and write what the view shows,
// fitted: the SVG to scale in millimetres or inches, the PNG 1200 pixels
// wide.
#pragma once

#include "geometry/train_check.h"
#include "geometry/train_drawing.h"
#include "solver/gear_train.h"

#include <QSize>
#include <QString>
#include <QWidget>

#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace tervane {

class TrainView;

// A field's number, or why it cannot be used.
struct FieldValue {
    std::optional<double> value;
    QString reason;  // empty when value is set
};

// A tooth size typed in the C locale: a finite number above 0.
FieldValue ReadToothSizeText(const QString& text);
// A pressure angle in degrees: a finite number above 0 and at most 45.
FieldValue ReadPressureAngleText(const QString& text);

// The PNG's size for a drawing's extent: kPngWidth wide, the height in
// proportion; a tall drawing is made narrower so that the height stays
// within kPngMaxHeight.
inline constexpr int kPngWidth = 1200;
inline constexpr int kPngMaxHeight = 4000;
QSize PngSizeFor(const DrawingBox& extent);

class CGearTrainWindow final : public QWidget {
    Q_OBJECT
public:
    explicit CGearTrainWindow(QWidget* parent = nullptr);

    // The profile's train: configuration and tooth counts (all six, as the
    // profile holds them). Checks and draws it at once.
    void SetTrain(GearTrainConfig config, const ToothCounts& teeth);

    // The last checked train and its drawing; no meshes before SetTrain.
    const TrainCheck& Check() const { return m_check; }
    const TrainDrawing& Drawing() const;

    // The values the drawing is made with: the fields' last usable ones.
    double ToothSize() const { return m_toothSize; }
    ToothSizeUnit Unit() const { return m_unit; }
    double PressureAngle() const { return m_angle; }

    // The exports without a prompt; false when the file cannot be written.
    bool ExportSvg(const QString& path) const;
    bool ExportPng(const QString& path) const;

    // The controls, for the form's integration and for tests.
    QRadioButton* ModuleButton() const { return m_module; }
    QRadioButton* PitchButton() const { return m_pitch; }
    QLineEdit* ToothSizeEdit() const { return m_toothSizeEdit; }
    QComboBox* AngleCombo() const { return m_angleCombo; }
    TrainView* View() const { return m_view; }
    QTableWidget* MeshTable() const { return m_table; }
    QPushButton* ExportSvgButton() const { return m_exportSvg; }
    QPushButton* ExportPngButton() const { return m_exportPng; }

    // Default fields: module 1 mm at 20 degrees.
    static constexpr double kDefaultModule = 1.0;
    static constexpr double kDefaultAngle = 20.0;

    // The table's columns.
    enum Column {
        kMeshColumn,
        kCenterDistanceColumn,
        kContactRatioColumn,
        kUndercutColumn,
        kInterferenceColumn,
        kHuntingColumn,
        kCheckColumn,
        kColumnCount
    };

private:
    void OnUnitClicked();
    void OnFieldsEdited();
    void OnExportSvg();
    void OnExportPng();

    // Reads both fields, marking the unusable ones; true when both are usable.
    bool ReadFields();
    void Redraw();
    void FillTable();
    QString AskExportPath(const QString& caption, const QString& filter, const QString& suffix);
    void ReportUnwritten(const QString& path);

    QRadioButton* m_module = nullptr;
    QRadioButton* m_pitch = nullptr;
    QLineEdit* m_toothSizeEdit = nullptr;
    QComboBox* m_angleCombo = nullptr;
    TrainView* m_view = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_notes = nullptr;
    QPushButton* m_exportSvg = nullptr;
    QPushButton* m_exportPng = nullptr;
    QAction* m_exportSvgAction = nullptr;
    QAction* m_exportPngAction = nullptr;

    bool m_haveTrain = false;
    GearTrainConfig m_config = GearTrainConfig::SingleReduction;
    ToothCounts m_teeth{};
    double m_toothSize = kDefaultModule;
    ToothSizeUnit m_unit = ToothSizeUnit::Module;
    double m_angle = kDefaultAngle;
    TrainCheck m_check;
};

}  // namespace tervane
