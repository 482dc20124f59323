#include "dialogs/gear_train_window.h"

#include "ui_gear_train_window.h"

#include "common/field_rules.h"
#include "drawing/cairo_output.h"
#include "drawing/dxf_output.h"
#include "framework/file_dialog.h"
#include "framework/modal_runner.h"
#include "framework/safe_file.h"
#include "geometry/tooth_rules.h"
#include "widgets/train_view.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>

#include <memory>

#include <algorithm>
#include <cmath>

namespace tervane {

namespace {

const QColor kWarningColour(255, 222, 130);
const QColor kErrorColour(255, 170, 170);
const QColor kBadFieldColour(255, 200, 200);

// A field's reading by the fields' rules, in the window's words.
FieldValue FromRule(const rules::Checked<double>& read) {
    if (const auto* refusal = std::get_if<std::string>(&read))
        return {std::nullopt, QString::fromStdString(*refusal)};
    return {std::get<double>(read), {}};
}

QString Number(double value, int decimals) {
    if (!std::isfinite(value))
        return QString::fromLatin1(std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf");
    return QString::number(value, 'f', decimals);
}

QString GearList(bool first, bool second, int mesh) {
    QStringList names;
    if (first)
        names << QString::fromStdString(GearName(2 * mesh));
    if (second)
        names << QString::fromStdString(GearName(2 * mesh + 1));
    return names.isEmpty() ? QStringLiteral("no") : names.join(QStringLiteral(", "));
}

QColor SeverityColour(MeshSeverity severity) {
    switch (severity) {
    case MeshSeverity::Warning:
        return kWarningColour;
    case MeshSeverity::Error:
        return kErrorColour;
    case MeshSeverity::Ok:
        break;
    }
    return QColor(Qt::white);
}

QTableWidgetItem* Cell(const QString& text, MeshSeverity severity = MeshSeverity::Ok) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setBackground(SeverityColour(severity));
    item->setForeground(QColor(Qt::black));
    return item;
}

// What a mesh's row says about it, worst first.
QStringList Findings(const MeshCheck& mesh, int index) {
    QStringList findings;
    if (mesh.degenerate) {
        findings << QString::fromStdString(mesh.reason);
        return findings;
    }
    if (mesh.form == ToothFormKind::Cycloidal && mesh.contact != MeshSeverity::Ok)
        findings << (mesh.pinionDrives
                         ? QStringLiteral("arcs of approach and recess below one pitch")
                         : QStringLiteral("arc of recess below one pitch: the wheel engages "
                                          "before the line of centres"));
    else if (mesh.contact == MeshSeverity::Error)
        findings << QStringLiteral("contact ratio below %1: the gears cannot run continuously")
                        .arg(kContactRatioError, 0, 'f', 1);
    else if (mesh.contact == MeshSeverity::Warning)
        findings << QStringLiteral("contact ratio below %1").arg(kContactRatioWarning, 0, 'f', 1);
    if (mesh.Undercut())
        findings << QStringLiteral("%1 undercut (fewer than %2 teeth)")
                        .arg(GearList(mesh.undercut1, mesh.undercut2, index))
                        .arg(mesh.minimumTeeth);
    if (mesh.Interference())
        findings << QStringLiteral("tip interference of %1")
                        .arg(GearList(mesh.interference1, mesh.interference2, index));
    if (mesh.form == ToothFormKind::Cycloidal) {
        const int pinion = std::min(mesh.teeth1, mesh.teeth2);
        if (mesh.fewLeaves)
            findings << QStringLiteral("a pinion of %1 leaves (BS 978 begins at %2)")
                            .arg(pinion)
                            .arg(mesh.minimumTeeth);
        if (mesh.pinionDrives)
            findings << QStringLiteral(
                            "%1, the pinion, drives: BS 978's two-way forms, engaging %2 of a "
                            "pitch before the line of centres")
                            .arg(QString::fromStdString(GearName(
                                mesh.driver == MeshDriver::First ? 2 * index : 2 * index + 1)))
                            .arg(mesh.arcOfApproach, 0, 'f', 2);
        findings << QStringLiteral("depth of engagement %1").arg(mesh.engagementDepth, 0, 'g', 4);
    }
    return findings;
}

}  // namespace

FieldValue ReadToothSizeText(const QString& text) {
    // The module and the diametral pitch share their bounds and the label.
    return FromRule(
        rules::ReadToothSize(rules::kModule, text.toStdString(), rules::Surface::Window));
}

FieldValue ReadPressureAngleText(const QString& text) {
    return FromRule(rules::ReadPressureAngle(text.toStdString(), rules::Surface::Window));
}

FieldValue ReadShaftRadiusText(const QString& text) {
    return FromRule(
        rules::ReadReal(rules::kShaftRadius, text.toStdString(), rules::Surface::Window));
}

CGearTrainWindow::CGearTrainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), m_ui(std::make_unique<Ui::GearTrainWindow>()) {
    m_ui->setupUi(this);
    ApplyDialogColours(*this);
    m_module = m_ui->module;
    m_pitch = m_ui->pitch;
    m_toothSizeEdit = m_ui->toothSizeEdit;
    m_angleCombo = m_ui->angleCombo;
    m_view = m_ui->view;
    m_table = m_ui->table;
    m_notes = m_ui->notes;
    m_exportSvg = m_ui->exportSvg;
    m_exportPng = m_ui->exportPng;
    m_exportPdf = m_ui->exportPdf;
    m_exportDxf = m_ui->exportDxf;
    m_layoutCombo = m_ui->layoutCombo;
    m_formCombo = m_ui->formCombo;
    m_driveMenu = m_ui->driveMenu;
    m_driveFirstAction = m_ui->driveFirstAction;
    m_driveLastAction = m_ui->driveLastAction;
    m_shaftRadiusEdit = m_ui->shaftRadiusEdit;
    m_trueSize = m_ui->trueSize;
    m_menuBar = m_ui->menuBar;
    m_exportSvgAction = m_ui->exportSvgAction;
    m_exportPngAction = m_ui->exportPngAction;
    m_exportPdfAction = m_ui->exportPdfAction;
    m_exportDxfAction = m_ui->exportDxfAction;
    m_printAction = m_ui->printAction;
    m_closeAction = m_ui->closeAction;

    // What a form file cannot say: the defaults from their constants, the
    // platform's print key, the inner edit's name, the menu bar above the
    // layout (the window is a top-level window of its own, so the main
    // window's menu keys do not reach it while it has the focus).
    m_toothSizeEdit->setText(QString::number(kDefaultModule));
    m_shaftRadiusEdit->setText(QString::number(kDefaultShaftRadius));
    m_angleCombo->setCurrentIndex(1);
    m_angleCombo->lineEdit()->setAccessibleName(m_angleCombo->accessibleName());
    m_printAction->setShortcut(QKeySequence::Print);
    layout()->setMenuBar(m_menuBar);
    m_notes->hide();
    m_view->addActions(
        {m_exportSvgAction, m_exportPngAction, m_exportPdfAction, m_exportDxfAction});
    addActions({m_printAction, m_closeAction});
    // The numbers at their width, the check's words wrapped in the rest
    // (the whole text is also its tooltip), every row shown (FitTable).
    m_table->horizontalHeader()->setStretchLastSection(false);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->installEventFilter(this);

    connect(m_module, &QRadioButton::clicked, this, &CGearTrainWindow::OnUnitClicked);
    connect(m_pitch, &QRadioButton::clicked, this, &CGearTrainWindow::OnUnitClicked);
    connect(m_toothSizeEdit, &QLineEdit::textChanged, this, &CGearTrainWindow::OnFieldsEdited);
    connect(m_angleCombo, &QComboBox::currentTextChanged, this, &CGearTrainWindow::OnFieldsEdited);
    connect(m_exportSvg, &QPushButton::clicked, this, &CGearTrainWindow::OnExportSvg);
    connect(m_exportPng, &QPushButton::clicked, this, &CGearTrainWindow::OnExportPng);
    connect(m_exportSvgAction, &QAction::triggered, this, &CGearTrainWindow::OnExportSvg);
    connect(m_exportPngAction, &QAction::triggered, this, &CGearTrainWindow::OnExportPng);
    connect(m_exportPdf, &QPushButton::clicked, this, &CGearTrainWindow::OnExportPdf);
    connect(m_exportPdfAction, &QAction::triggered, this, &CGearTrainWindow::OnExportPdf);
    connect(m_exportDxf, &QPushButton::clicked, this, &CGearTrainWindow::OnExportDxf);
    connect(m_exportDxfAction, &QAction::triggered, this, &CGearTrainWindow::OnExportDxf);
    connect(m_printAction, &QAction::triggered, this, &CGearTrainWindow::OnPrint);
    connect(m_closeAction, &QAction::triggered, this, &QWidget::close);
    connect(m_layoutCombo, &QComboBox::currentIndexChanged, this,
            &CGearTrainWindow::OnFieldsEdited);
    connect(m_formCombo, &QComboBox::currentIndexChanged, this, &CGearTrainWindow::OnFieldsEdited);
    connect(m_driveLastAction, &QAction::toggled, this, &CGearTrainWindow::OnFieldsEdited);
    connect(m_shaftRadiusEdit, &QLineEdit::textChanged, this, &CGearTrainWindow::OnFieldsEdited);
    FitTable();
}

CGearTrainWindow::~CGearTrainWindow() = default;

bool CGearTrainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_table && event->type() == QEvent::Resize)
        FitTable();
    return QWidget::eventFilter(watched, event);
}

void CGearTrainWindow::FitTable() {
    // The check's column takes the width the others leave, at least
    // kCheckColumnWidth (past that the table scrolls sideways rather than
    // cut the words), and the table is as tall as its rows: at least
    // kMaxMeshes rows of two lines, more when the words need more lines.
    QHeaderView* header = m_table->horizontalHeader();
    int others = 0;
    for (int c = 0; c < kCheckColumn; ++c) {
        m_table->resizeColumnToContents(c);
        others += header->sectionSize(c);
    }
    const int room = m_table->viewport()->width() - others;
    const int check = std::max(room, kCheckColumnWidth);
    header->resizeSection(kCheckColumn, check);
    m_table->resizeRowsToContents();
    const int twoLines = 2 * m_table->fontMetrics().lineSpacing() + 8;
    int rows = 0;
    for (int r = 0; r < m_table->rowCount(); ++r)
        rows += m_table->rowHeight(r);
    rows += std::max(0, kMaxMeshes - m_table->rowCount()) * twoLines;
    const int scrollBar = check > room ? m_table->horizontalScrollBar()->sizeHint().height() : 0;
    m_table->setFixedHeight(header->sizeHint().height() + rows + scrollBar +
                            2 * m_table->frameWidth());
}

const TrainDrawing& CGearTrainWindow::Drawing() const {
    return m_view->Drawing();
}

// The layout combo's third item, there only while a fitted train is shown.
constexpr int kFittedLayoutIndex = 2;

void CGearTrainWindow::SetTrain(GearTrainConfig config, const ToothCounts& teeth) {
    m_config = config;
    m_teeth = teeth;
    m_haveTrain = true;
    if (m_fitted) {
        m_fitted.reset();
        const QSignalBlocker blocker(m_layoutCombo);
        if (m_layoutCombo->currentIndex() == kFittedLayoutIndex)
            m_layoutCombo->setCurrentIndex(0);  // folded
        m_layoutCombo->removeItem(kFittedLayoutIndex);
    }
    ReadFields();  // marks the fields; the last usable values draw
    Redraw();
}

void CGearTrainWindow::SetFittedTrain(GearTrainConfig config, const ToothCounts& teeth,
                                      const FittedLayout& fitted) {
    SetTrain(config, teeth);
    {
        const QSignalBlocker units(m_module);
        const QSignalBlocker pitch(m_pitch);
        const QSignalBlocker size(m_toothSizeEdit);
        const QSignalBlocker radius(m_shaftRadiusEdit);
        const QSignalBlocker layout(m_layoutCombo);
        (fitted.unit == ToothSizeUnit::Module ? m_module : m_pitch)->setChecked(true);
        m_toothSizeEdit->setText(QString::number(fitted.toothSize, 'g', 15));
        m_shaftRadiusEdit->setText(QString::number(fitted.shaftRadius, 'g', 15));
        m_layoutCombo->addItem(QStringLiteral("As fitted"));
        m_layoutCombo->setCurrentIndex(kFittedLayoutIndex);
    }
    m_fitted = fitted;
    ReadFields();
    Redraw();
}

bool CGearTrainWindow::ReadFields() {
    const ToothSizeUnit unit =
        m_module->isChecked() ? ToothSizeUnit::Module : ToothSizeUnit::DiametralPitch;
    const FieldValue size = ReadToothSizeText(m_toothSizeEdit->text());
    const FieldValue angle = ReadPressureAngleText(m_angleCombo->currentText());
    const auto mark = [](QWidget* field, const FieldValue& read) {
        QPalette palette = field->palette();
        palette.setColor(QPalette::Base, read.value ? QColor(Qt::white) : kBadFieldColour);
        field->setPalette(palette);
        field->setToolTip(read.reason);
        field->setAccessibleDescription(read.reason);
    };
    const FieldValue shaft = ReadShaftRadiusText(m_shaftRadiusEdit->text());
    mark(m_toothSizeEdit, size);
    mark(m_angleCombo, angle);
    mark(m_shaftRadiusEdit, shaft);
    if (size.value) {
        m_toothSize = *size.value;
        m_unit = unit;
    }
    if (angle.value)
        m_angle = *angle.value;
    if (shaft.value)
        m_shaftRadius = *shaft.value;
    return size.value && angle.value && shaft.value;
}

void CGearTrainWindow::OnFieldsEdited() {
    // An unusable field leaves the drawing as it is.
    if (ReadFields())
        Redraw();
}

// The entered size becomes the same size in the other unit (25.4 / value,
// as the calculator converts it); an unusable size stays as typed.
void CGearTrainWindow::OnUnitClicked() {
    const ToothSizeUnit unit =
        m_module->isChecked() ? ToothSizeUnit::Module : ToothSizeUnit::DiametralPitch;
    const FieldValue size = ReadToothSizeText(m_toothSizeEdit->text());
    if (size.value && unit != m_unit) {
        const QSignalBlocker blocker(m_toothSizeEdit);
        m_toothSizeEdit->setText(QString::number(ConvertToothSize(*size.value), 'g', 6));
    }
    OnFieldsEdited();
}

void CGearTrainWindow::Redraw() {
    if (!m_haveTrain)
        return;
    TrainOptions options;
    options.layout = m_layoutCombo->currentIndex() == 0 ? ShaftLayout::Fold : ShaftLayout::Line;
    if (m_fitted && m_layoutCombo->currentIndex() == kFittedLayoutIndex) {
        options.layout = ShaftLayout::Given;
        options.directions = m_fitted->directions;
    }
    options.form =
        m_formCombo->currentIndex() == 1 ? ToothFormKind::Cycloidal : ToothFormKind::Involute;
    options.shaftRadius = m_shaftRadius;
    options.drive = m_driveLastAction->isChecked() ? DriveEnd::Last : DriveEnd::First;
    m_check = CheckTrain(m_config, m_teeth, m_toothSize, m_unit, m_angle, options);
    // Outline points for the largest of the view and a print page at the
    // deepest zoom, and no more.
    const QSize shown = m_view->size().expandedTo(QSize(1600, 1600));
    m_view->SetDrawing(BuildTrainDrawing(
        m_check, ResolutionForPixels(m_check, std::max(shown.width(), shown.height()),
                                     TrainView::kMaxZoom)));
    FillTable();
    FitTable();
    QStringList notes;
    for (const std::string& note : Drawing().notes)
        notes << QString::fromStdString(note);
    m_notes->setText(notes.join(QLatin1Char('\n')));
    m_notes->setVisible(!notes.isEmpty());
}

void CGearTrainWindow::FillTable() {
    const QString unit =
        m_unit == ToothSizeUnit::Module ? QStringLiteral(" mm") : QStringLiteral(" in");
    const int decimals = m_unit == ToothSizeUnit::Module ? 3 : 4;
    const int rows = static_cast<int>(m_check.meshes.size());
    m_table->setRowCount(rows);
    for (int m = 0; m < rows; ++m) {
        const MeshCheck& mesh = m_check.meshes[static_cast<std::size_t>(m)];
        const MeshSeverity severity = m_check.MeshSeverityOf(m);
        const MeshSeverity finding = mesh.degenerate ? MeshSeverity::Error : MeshSeverity::Warning;
        m_table->setItem(m, kMeshColumn,
                         Cell(QStringLiteral("%1-%2 (%3/%4)")
                                  .arg(QString::fromStdString(GearName(2 * m)),
                                       QString::fromStdString(GearName(2 * m + 1)))
                                  .arg(mesh.teeth1)
                                  .arg(mesh.teeth2)));
        m_table->setItem(m, kCenterDistanceColumn,
                         Cell(Number(mesh.centerDistance, decimals) + unit,
                              mesh.degenerate ? MeshSeverity::Error : MeshSeverity::Ok));
        m_table->setItem(m, kContactRatioColumn,
                         Cell(Number(mesh.contactRatio, 3),
                              mesh.degenerate ? MeshSeverity::Error : mesh.contact));
        const bool cycloidal = mesh.form == ToothFormKind::Cycloidal;
        m_table->setItem(
            m, kUndercutColumn,
            Cell(mesh.degenerate || cycloidal ? QStringLiteral("-")
                                              : GearList(mesh.undercut1, mesh.undercut2, m),
                 mesh.Undercut() || mesh.degenerate ? finding : MeshSeverity::Ok));
        m_table->setItem(
            m, kInterferenceColumn,
            Cell(mesh.degenerate || cycloidal ? QStringLiteral("-")
                                              : GearList(mesh.interference1, mesh.interference2, m),
                 mesh.Interference() || mesh.degenerate ? finding : MeshSeverity::Ok));
        if (cycloidal)
            for (const int column : {kUndercutColumn, kInterferenceColumn})
                m_table->item(m, column)->setToolTip(
                    QStringLiteral("Does not apply to cycloidal teeth"));
        const std::vector<ShaftClash> clashes = m_check.ClashesOfMesh(m);
        QStringList clashTexts;
        for (const ShaftClash& clash : clashes)
            clashTexts << QString::fromStdString(ClashText(clash, m_unit));
        QTableWidgetItem* clearance =
            Cell(clashes.empty() ? QStringLiteral("ok") : QStringLiteral("no"),
                 clashes.empty() ? MeshSeverity::Ok : MeshSeverity::Error);
        clearance->setToolTip(clashTexts.join(QLatin1Char('\n')));
        m_table->setItem(m, kClearanceColumn, clearance);
        m_table->setItem(m, kHuntingColumn,
                         Cell(mesh.hunting ? QStringLiteral("yes") : QStringLiteral("no")));

        QStringList findings = Findings(mesh, m);
        for (const ShaftClash& clash : m_check.ClashesOfMesh(m))
            findings << QString::fromStdString(ClashText(clash, m_unit));
        QString word = QStringLiteral("ok");
        QStyle::StandardPixmap icon = QStyle::SP_DialogApplyButton;
        if (severity == MeshSeverity::Warning) {
            word = QStringLiteral("warning");
            icon = QStyle::SP_MessageBoxWarning;
        } else if (severity == MeshSeverity::Error) {
            word = QStringLiteral("error");
            icon = QStyle::SP_MessageBoxCritical;
        }
        QTableWidgetItem* check = Cell(
            findings.isEmpty() ? word
                               : word + QStringLiteral(": ") + findings.join(QStringLiteral("; ")),
            severity);
        check->setIcon(style()->standardIcon(icon));
        check->setToolTip(check->text());
        m_table->setItem(m, kCheckColumn, check);
    }
}

QString CGearTrainWindow::AskExportPath(const QString& caption, const QString& filter,
                                        const QString& suffix) {
    FilePrompt prompt;
    prompt.caption = caption;
    prompt.nameFilter = filter;
    prompt.defaultSuffix = suffix;
    return PromptFileName(this, FileDialogMode::SaveAs, QStringLiteral("gear_train.") + suffix,
                          prompt);
}

void CGearTrainWindow::ReportUnwritten(const QString& path) {
    MessageBox(
        QStringLiteral("The drawing could not be written to %1.").arg(QFileInfo(path).fileName()),
        QMessageBox::Warning, this);
}

void CGearTrainWindow::OnExportSvg() {
    const QString path = AskExportPath(QStringLiteral("Export SVG"),
                                       QStringLiteral("SVG Files (*.svg)"), QStringLiteral("svg"));
    if (!path.isEmpty() && !ExportSvg(path))
        ReportUnwritten(path);
}

void CGearTrainWindow::OnExportPng() {
    const QString path = AskExportPath(QStringLiteral("Export PNG"),
                                       QStringLiteral("PNG Files (*.png)"), QStringLiteral("png"));
    if (!path.isEmpty() && !ExportPng(path))
        ReportUnwritten(path);
}

namespace {

// The file of the window's train as `tervane-cli draw` writes it for the
// same train and options (drawing/cairo_output.h: the same drawing, the
// same cairo back end, a PNG 1200 pixels wide), made in memory and written
// whole through the framework's safe writer (a temporary file beside the
// target, linked or renamed over it only when every byte is on the disk).
bool ExportTrain(const TrainCheck& train, DrawingFormat format, const QString& path) {
    const RenderedFile file = RenderTrainDrawingFile(BuildFileDrawing(train, format), format);
    return file.error.empty() &&
           WriteFileSafely(path, QByteArray::fromStdString(file.bytes)).isEmpty();
}

// Drawing units (millimetres or inches) to millimetres.
double MillimetresPerUnit(ToothSizeUnit unit) {
    return unit == ToothSizeUnit::Module ? 1.0 : kMillimetresPerInch;
}

}  // namespace

bool CGearTrainWindow::ExportSvg(const QString& path) const {
    return ExportTrain(m_check, DrawingFormat::Svg, path);
}

bool CGearTrainWindow::ExportPng(const QString& path) const {
    return ExportTrain(m_check, DrawingFormat::Png, path);
}

bool CGearTrainWindow::ExportPdf(const QString& path) const {
    return ExportTrain(m_check, DrawingFormat::Pdf, path);
}

// The DXF `tervane-cli draw` writes for the same train (drawing/dxf_output.h),
// made in memory and written whole like every other file.
bool CGearTrainWindow::ExportDxf(const QString& path) const {
    const DxfFile file = RenderTrainDrawingDxf(BuildDxfDrawing(m_check));
    return file.error.empty() &&
           WriteFileSafely(path, QByteArray::fromStdString(file.bytes)).isEmpty();
}

void CGearTrainWindow::OnExportDxf() {
    const QString path = AskExportPath(QStringLiteral("Export DXF"),
                                       QStringLiteral("DXF Files (*.dxf)"), QStringLiteral("dxf"));
    if (!path.isEmpty() && !ExportDxf(path))
        ReportUnwritten(path);
}

double CGearTrainWindow::ScaleBarLength() const {
    // A round length near a fifth of the drawing's width: 1, 2 or 5 times a
    // power of ten.
    const double width = Drawing().extent.Empty() ? 1.0 : Drawing().extent.Width();
    const double target = width / 5.0;
    const double power = std::pow(10.0, std::floor(std::log10(target)));
    for (const double step : {5.0, 2.0, 1.0})
        if (step * power <= target)
            return step * power;
    return power;
}

namespace {

// The mesh table as lines of text, for the printed page.
QStringList TableLines(const QTableWidget& table) {
    QStringList lines;
    QStringList heading;
    for (int c = 0; c < table.columnCount(); ++c)
        heading << table.horizontalHeaderItem(c)->text();
    lines << heading.join(QStringLiteral(" | "));
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table.columnCount(); ++c)
            cells << (table.item(r, c) ? table.item(r, c)->text() : QString());
        lines << cells.join(QStringLiteral(" | "));
    }
    return lines;
}

void DrawScaleBar(QPainter& painter, QPointF at, double length, double dotsPerUnit,
                  const QString& label) {
    const double bar = length * dotsPerUnit;
    const double tick = 0.02 * bar + 2.0;
    QPen pen(Qt::black, std::max(1.0, dotsPerUnit * 0.2));
    painter.setPen(pen);
    painter.drawLine(at, at + QPointF(bar, 0));
    painter.drawLine(at, at - QPointF(0, tick));
    painter.drawLine(at + QPointF(bar, 0), at + QPointF(bar, -tick));
    painter.drawText(at + QPointF(0, painter.fontMetrics().height()), label);
}

}  // namespace

bool CGearTrainWindow::Print(QPrinter& printer, PrintScale scale) const {
    // Printing to a file goes to a temporary file beside it, put in place
    // only when the document is whole.
    SafePrintFile output(printer);
    if (!output.Problem().isEmpty())
        return false;
    const auto finish = [&](bool painted) {
        return output.Commit(painted).isEmpty();
    };

    const TrainPicture& picture = m_view->Picture();
    QPainter painter;
    if (!painter.begin(&printer))
        return finish(false);
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRectF area(QPointF(0, 0), page.size());
    const double mm = MillimetresPerUnit(Drawing().unit);
    const double dotsPerUnit = printer.resolution() / 25.4 * mm;
    const QString unitName =
        Drawing().unit == ToothSizeUnit::Module ? QStringLiteral("mm") : QStringLiteral("in");
    if (scale == PrintScale::TrueSize && !picture.Empty()) {
        // 1:1: one drawing unit is dotsPerUnit on paper; tiles of the page's
        // size, row after row, the scale bar on the first.
        const QRectF extent = picture.Extent();
        const double width = extent.width() * dotsPerUnit;
        const double height = extent.height() * dotsPerUnit;
        const int columns = std::max(1, static_cast<int>(std::ceil(width / area.width())));
        const int rows = std::max(1, static_cast<int>(std::ceil(height / area.height())));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                if (r + c > 0 && !printer.newPage())
                    return finish(false);
                QTransform t;
                t.translate(-c * area.width(), -r * area.height());
                t.scale(dotsPerUnit, dotsPerUnit);
                t.translate(-extent.left(), -extent.top());
                painter.save();
                painter.setClipRect(area);
                painter.fillRect(area, Qt::white);
                picture.Paint(painter, t, PaintOptions{0.5, 1.0, 1.0});
                painter.restore();
                if (r == 0 && c == 0) {
                    const double length = ScaleBarLength();
                    DrawScaleBar(painter, QPointF(area.width() * 0.05, area.height() * 0.95),
                                 length, dotsPerUnit,
                                 QStringLiteral("%1 %2 (1:1)").arg(length).arg(unitName));
                }
            }
    } else {
        const QStringList lines = TableLines(*m_table);
        const double lineHeight = painter.fontMetrics().lineSpacing();
        const QRectF drawingArea(
            area.topLeft(),
            QSizeF(area.width(),
                   area.height() - lineHeight * static_cast<double>(lines.size() + 1)));
        picture.Render(painter, drawingArea);
        double y = drawingArea.bottom() + lineHeight;
        painter.setPen(Qt::black);
        for (const QString& line : lines) {
            painter.drawText(QPointF(0, y), line);
            y += lineHeight;
        }
    }
    return finish(painter.end());
}

void CGearTrainWindow::OnExportPdf() {
    const QString path = AskExportPath(QStringLiteral("Export PDF"),
                                       QStringLiteral("PDF Files (*.pdf)"), QStringLiteral("pdf"));
    if (!path.isEmpty() && !ExportPdf(path))
        ReportUnwritten(path);
}

void CGearTrainWindow::OnPrint() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    ModalRequest request;
    request.kind = ModalRequest::Kind::Dialog;
    request.className = QStringLiteral("QPrintDialog");
    request.caption = dialog.windowTitle();
    if (CurrentModalRunner().Run(dialog, request) != QDialog::Accepted)
        return;
    if (!Print(printer, m_trueSize->isChecked() ? PrintScale::TrueSize : PrintScale::Fit))
        MessageBox(QStringLiteral("The drawing could not be printed."), QMessageBox::Warning, this);
}

}  // namespace tervane
