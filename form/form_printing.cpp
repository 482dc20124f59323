#include "form/form_printing.h"

#include "framework/modal_runner.h"
#include "framework/safe_file.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

#include <algorithm>

namespace tervane {

std::vector<PageSlice> PaginateLines(int lineCount, int firstPageRows, int pageRows) {
    pageRows = std::max(pageRows, 1);
    std::vector<PageSlice> pages;
    const int onFirst = std::clamp(firstPageRows, 0, std::max(lineCount, 0));
    pages.push_back({0, onFirst});
    for (int first = onFirst; first < lineCount; first += pageRows)
        pages.push_back({first, std::min(pageRows, lineCount - first)});
    return pages;
}

bool PaintFormWithList(QPrinter& printer, QWidget& form, const QString& heading,
                       const QStringList& lines) {
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRect page(0, 0, printer.width(), printer.height());

    // The form, as wide as the page.
    const double scale = form.width() > 0 ? double(page.width()) / form.width() : 1.0;
    painter.save();
    painter.scale(scale, scale);
    form.render(&painter, QPoint(), QRegion(),
                QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.restore();

    // The list in a fixed-pitch font, so that its columns line up.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(10.0);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font, &printer);
    const int lineHeight = std::max(metrics.lineSpacing(), 1);
    const int listTop = int(form.height() * scale) + lineHeight;
    // Each page's first row is the heading.
    const int firstPageRows = (page.height() - listTop) / lineHeight - 1;
    const int pageRows = page.height() / lineHeight - 1;

    const std::vector<PageSlice> pages = PaginateLines(int(lines.size()), firstPageRows, pageRows);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (p > 0)
            printer.newPage();
        int y = (p == 0 ? listTop : 0) + metrics.ascent();
        if (p == 0 && pages[p].count == 0 && !lines.isEmpty())
            continue;  // no room below the form: the list starts overleaf
        painter.drawText(0, y, heading);
        for (int i = pages[p].first; i < pages[p].first + pages[p].count; ++i) {
            y += lineHeight;
            painter.drawText(0, y, lines[i]);
        }
    }
    return painter.end();
}

bool PrintFormWithList(QWidget& form, const QString& heading, const QStringList& lines) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, form.window());
    ModalRequest request;
    request.kind = ModalRequest::Kind::Dialog;
    request.className = QStringLiteral("QPrintDialog");
    request.caption = dialog.windowTitle();
    if (CurrentModalRunner().Run(dialog, request) != QDialog::Accepted)
        return false;
    return PrintOn(printer, form, heading, lines);
}

bool PrintOn(QPrinter& printer, QWidget& form, const QString& heading, const QStringList& lines) {
    // Printing to a file writes it all or nothing, as every file is written.
    SafePrintFile output(printer);
    QString reason = output.Problem();
    if (reason.isEmpty())
        reason = output.Commit(PaintFormWithList(printer, form, heading, lines));
    if (reason.isEmpty())
        return true;
    MessageBox(output.ToFile()
                   ? QStringLiteral("The form could not be printed to %1: %2. The file is as it "
                                    "was.")
                         .arg(QDir::toNativeSeparators(printer.outputFileName()), reason)
                   : QStringLiteral("The form could not be printed."),
               QMessageBox::Warning, form.window());
    return false;
}

}  // namespace tervane
