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
// The shafts are folded by default (every gear visible), or on one line;
// the teeth involute or clock cycloidal (BS 978 Part 2); the shaft radius
// (in modules) feeds the clearance check, a column of the table.
//
// Export SVG..., Export PNG..., Export PDF... and Export DXF... (buttons,
// the drawing's context menu and the window's own File menu) ask for a file
// through the file dialog seam and write the file `tervane-cli draw` writes
// for the same train and options, through the same back ends
// (drawing/cairo_output.h; drawing/dxf_output.h for the DXF to cut the
// gears from): the SVG and the PDF at true size, the PNG 1200 pixels wide,
// the DXF in millimetres, a layer a gear. Every file is made in memory and written through
// framework/safe_file.h (a temporary file renamed over the target once
// complete; printing to a file likewise), so a failure leaves the old file
// as it was and says so. Print... (Ctrl+P)
// prints the drawing and the mesh table, fitted to the page or, with "1:1",
// at true size (tiled over pages when larger) with a scale bar. The File
// menu's Close (Ctrl+W) closes the window; Alt+F opens the menu.
//
// The layout is dialogs/gear_train_window.ui; it works from
// kLeastUsableWindowWidth (framework/window_placement.h) up. Whoever opens
// the window places it through framework/window_placement.h under
// kPlacementKey.
#pragma once

#include "drawing/train_drawing.h"
#include "geometry/train_check.h"
#include "solver/gear_train.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QMenu;
class QMenuBar;
class QPrinter;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace Ui {
class GearTrainWindow;
}

namespace tervane {

class TrainView;

// A field's number, or why it cannot be used.
struct FieldValue {
    std::optional<double> value;
    QString reason;  // empty when value is set
};

// The window's fields, read by the fields' rules (common/field_rules.h)
// with the window's labels in the reasons: a tooth size (rules::kModule), a
// pressure angle in degrees (rules::kPressureAngle), a shaft radius in
// modules (rules::kShaftRadius).
FieldValue ReadToothSizeText(const QString& text);
FieldValue ReadPressureAngleText(const QString& text);
FieldValue ReadShaftRadiusText(const QString& text);

// A train's shafts as a change-gear search fitted them: the tooth size and
// shaft radius it was checked with and each mesh's direction
// (geometry/train_fit.h), drawn with ShaftLayout::Given.
struct FittedLayout {
    double toothSize = 1.0;  // a module (mm) or a diametral pitch
    ToothSizeUnit unit = ToothSizeUnit::Module;
    double shaftRadius = kDefaultShaftRadius;  // in modules
    std::array<double, kMaxMeshes> directions{};
};

// How Print lays the drawing on paper.
enum class PrintScale {
    Fit,       // the drawing fitted to the page above the mesh table
    TrueSize,  // 1:1, tiled over as many pages as it needs, with a scale bar
};

class CGearTrainWindow final : public QWidget {
    Q_OBJECT
public:
    explicit CGearTrainWindow(QWidget* parent = nullptr);
    ~CGearTrainWindow() override;
    CGearTrainWindow(const CGearTrainWindow&) = delete;
    CGearTrainWindow& operator=(const CGearTrainWindow&) = delete;

    // The window's key in the settings' saved window geometries.
    static constexpr const char* kPlacementKey = "GearTrain";
    // The least width of the check's column before the table scrolls.
    static constexpr int kCheckColumnWidth = 160;

    // The profile's train: configuration and tooth counts (all six, as the
    // profile holds them). Checks and draws it at once.
    void SetTrain(GearTrainConfig config, const ToothCounts& teeth);
    // A train with the layout it was fitted in: the tooth size and shaft
    // radius become the fields', and the shaft layout "As fitted" (offered
    // until the next SetTrain) places the shafts in the given directions.
    void SetFittedTrain(GearTrainConfig config, const ToothCounts& teeth,
                        const FittedLayout& fitted);

    // The last checked train and its drawing; no meshes before SetTrain.
    const TrainCheck& Check() const { return m_check; }
    const TrainDrawing& Drawing() const;

    // The values the drawing is made with: the fields' last usable ones.
    double ToothSize() const { return m_toothSize; }
    ToothSizeUnit Unit() const { return m_unit; }
    double PressureAngle() const { return m_angle; }

    // The exports without a prompt, of the last checked train; false when
    // the file cannot be made or written (the old file is then as it was).
    bool ExportSvg(const QString& path) const;
    bool ExportPng(const QString& path) const;
    bool ExportPdf(const QString& path) const;
    bool ExportDxf(const QString& path) const;
    // Paints the drawing (and, fitted, the mesh table) on the printer; a
    // printer that prints to a file writes it through a temporary file
    // renamed over the target once every page is written. False when the
    // output could not be made.
    bool Print(QPrinter& printer, PrintScale scale) const;
    // The length of the scale bar of a 1:1 print, in the drawing's unit.
    double ScaleBarLength() const;

    // The controls, for the form's integration and for tests.
    QRadioButton* ModuleButton() const { return m_module; }
    QRadioButton* PitchButton() const { return m_pitch; }
    QLineEdit* ToothSizeEdit() const { return m_toothSizeEdit; }
    QComboBox* AngleCombo() const { return m_angleCombo; }
    QComboBox* LayoutCombo() const { return m_layoutCombo; }
    QComboBox* FormCombo() const { return m_formCombo; }
    // The "Driven from" menu's choice: First (N1 drives) or Last (the last
    // gear drives), one of the two checked.
    QMenu* DriveMenu() const { return m_driveMenu; }
    QAction* DriveFirstAction() const { return m_driveFirstAction; }
    QAction* DriveLastAction() const { return m_driveLastAction; }
    QLineEdit* ShaftRadiusEdit() const { return m_shaftRadiusEdit; }
    QCheckBox* TrueSizeCheck() const { return m_trueSize; }
    QMenuBar* MenuBar() const { return m_menuBar; }
    QAction* PrintAction() const { return m_printAction; }
    QAction* CloseAction() const { return m_closeAction; }
    QPushButton* ExportPdfButton() const { return m_exportPdf; }
    TrainView* View() const { return m_view; }
    QTableWidget* MeshTable() const { return m_table; }
    QPushButton* ExportSvgButton() const { return m_exportSvg; }
    QPushButton* ExportPngButton() const { return m_exportPng; }
    QPushButton* ExportDxfButton() const { return m_exportDxf; }
    QAction* ExportDxfAction() const { return m_exportDxfAction; }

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
        kClearanceColumn,
        kCheckColumn,
        kColumnCount
    };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnUnitClicked();
    void OnExportPdf();
    void OnPrint();
    void OnFieldsEdited();
    void OnExportSvg();
    void OnExportPng();
    void OnExportDxf();

    // Reads both fields, marking the unusable ones; true when both are usable.
    bool ReadFields();
    void Redraw();
    void FillTable();
    // The check's column and the table's height to the rows (every mesh
    // shown, the words wrapped).
    void FitTable();
    QString AskExportPath(const QString& caption, const QString& filter, const QString& suffix);
    void ReportUnwritten(const QString& path);

    std::unique_ptr<Ui::GearTrainWindow> m_ui;
    QRadioButton* m_module = nullptr;
    QRadioButton* m_pitch = nullptr;
    QLineEdit* m_toothSizeEdit = nullptr;
    QComboBox* m_angleCombo = nullptr;
    TrainView* m_view = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_notes = nullptr;
    QPushButton* m_exportSvg = nullptr;
    QPushButton* m_exportPng = nullptr;
    QPushButton* m_exportPdf = nullptr;
    QPushButton* m_exportDxf = nullptr;
    QComboBox* m_layoutCombo = nullptr;
    QComboBox* m_formCombo = nullptr;
    QMenu* m_driveMenu = nullptr;
    QAction* m_driveFirstAction = nullptr;
    QAction* m_driveLastAction = nullptr;
    QLineEdit* m_shaftRadiusEdit = nullptr;
    QCheckBox* m_trueSize = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QAction* m_exportSvgAction = nullptr;
    QAction* m_exportPngAction = nullptr;
    QAction* m_exportPdfAction = nullptr;
    QAction* m_exportDxfAction = nullptr;
    QAction* m_printAction = nullptr;
    QAction* m_closeAction = nullptr;

    bool m_haveTrain = false;
    GearTrainConfig m_config = GearTrainConfig::SingleReduction;
    ToothCounts m_teeth{};
    double m_toothSize = kDefaultModule;
    ToothSizeUnit m_unit = ToothSizeUnit::Module;
    double m_angle = kDefaultAngle;
    double m_shaftRadius = kDefaultShaftRadius;
    TrainCheck m_check;
    std::optional<FittedLayout> m_fitted;
};

}  // namespace tervane
