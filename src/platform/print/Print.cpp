/*
 * Gives the program's controls one way to print: a page drawn through a PrintSurface whose painter
 * is scaled so one unit is 0.1 mm. That page can go to a PDF file, to a printer picked in the
 * system dialog, or to a preview window. PagedSurface owns the painter on a paged device and turns
 * pages. PainterSurface borrows a painter that is already active and keeps its state balanced with
 * save and restore. The three entry points set A4, orientation and kPrintDpi as they need, then
 * hand the surface to the caller's draw function.
 */
#include "platform/print/Print.h"

#include "platform/core/Errors.h"
#include "platform/fs/Files.h"

#include <QDialog>
#include <QFile>
#include <QPageLayout>
#include <QPageRanges>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>

namespace platform {

PagedSurface::PagedSurface(QPagedPaintDevice* device) : m_device(device)
{
    // When begin fails, the painter stays inactive and no scale is set; callers check IsActive
    // before drawing.
    if (m_painter.begin(device))
        setUp();
}

PagedSurface::~PagedSurface()
{
    if (m_painter.isActive())
        m_painter.end();
}

void PagedSurface::setUp()
{
    // There are 254 tenths of a millimetre in an inch, so at 300 dpi one unit is 300 / 254 ≈ 1.18
    // device dots.
    const double dotsPerUnit = Resolution() / 254.0;
    // The transform is reset before scaling, so a translation or scale the caller left on the last
    // page does not carry over to the next one.
    m_painter.resetTransform();
    m_painter.scale(dotsPerUnit, dotsPerUnit);
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

QSizeF PagedSurface::PageSize() const
{
    const QRectF mm = m_device->pageLayout().paintRect(QPageLayout::Millimeter);
    // The paint rectangle excludes the margins; millimetres × 10 gives 0.1 mm units, so a 210 mm
    // wide A4 page with zero margins is 2100 wide.
    return QSizeF(mm.width() * 10.0, mm.height() * 10.0);
}

bool PagedSurface::NewPage()
{
    const bool ok = m_device->newPage();
    // The scale is set again even when newPage fails, so the painter stays in page units.
    setUp();
    return ok;
}

double PagedSurface::Resolution() const
{
    return m_device->logicalDpiX();
}

PainterSurface::PainterSurface(QPainter& painter, const QRect& area) : m_painter(painter), m_area(area)
{
    // The caller's painter state is saved here and restored in the destructor, so the translation
    // and scale applied for this surface do not leak back to the caller.
    m_painter.save();
    const double dotsPerUnit = Resolution() / 254.0;
    m_painter.translate(area.topLeft());
    m_painter.scale(dotsPerUnit, dotsPerUnit);
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

PainterSurface::~PainterSurface()
{
    m_painter.restore();
}

QSizeF PainterSurface::PageSize() const
{
    // This converts the area from device pixels to 0.1 mm: at 96 dpi, an area 960 pixels wide is
    // 960 × 254 / 96 = 2540 units, which is 254 mm.
    const double unitsPerDot = 254.0 / Resolution();
    return QSizeF(m_area.width() * unitsPerDot, m_area.height() * unitsPerDot);
}

double PainterSurface::Resolution() const
{
    const QPaintDevice* device = m_painter.device();
    // This falls back to 96 dpi when the painter has no device or the device reports no
    // resolution, so the scale never divides by zero.
    return device && device->logicalDpiX() > 0 ? device->logicalDpiX() : 96.0;
}

namespace {

// Sets the orientation unless the printer's own one is asked for.
void orient(QPagedPaintDevice& device, PaperOrientation o)
{
    if (o != PaperOrientation::Default)
        device.setPageOrientation(o == PaperOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

} // namespace

void printToPdf(const QString& fileName, const QString& title, PaperOrientation orientation,
                const std::function<void(PrintSurface&)>& draw)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("print.pdf"));
    {
        // The writer lives in its own block, so it is destroyed and the file is finished before it
        // is read back below.
        QPdfWriter writer(path);
        writer.setTitle(title);
        writer.setResolution(kPrintDpi);
        writer.setPageSize(QPageSize(QPageSize::A4));
        orient(writer, orientation);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        PagedSurface surface(&writer);
        // If begin fails on the temporary file, the error names the target file.
        if (!surface.IsActive())
            throw Exception(QStringLiteral("Cannot create file ") + fileName);
        draw(surface);
    }
    QString error;
    const auto bytes = readWholeFile(path, &error);
    // The finished PDF is read from the temporary directory and written whole to fileName; the
    // temporary directory goes away when tmp leaves scope.
    if (!bytes || !writeWholeFile(fileName, *bytes, &error))
        throw Exception(QStringLiteral("Cannot create file %1: %2").arg(fileName, error));
}

bool printWithDialog(QWidget* parent, const QString& title, PaperOrientation orientation,
                     const std::function<bool(PrintSurface&, const PrintChoice&)>& draw, PrintOffer offer)
{
    // HighResolution is overridden by kPrintDpi on the next line, so printing lays pages out at
    // the same resolution as the PDF and the preview.
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(kPrintDpi);
    printer.setDocName(title);
    orient(printer, orientation);
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, offer.selection);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, offer.currentPage);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    PrintChoice choice;
    switch (printer.printRange()) {
    case QPrinter::AllPages:
        break;
    case QPrinter::Selection:
        choice.range = PrintChoice::Range::Selection;
        break;
    case QPrinter::CurrentPage:
        choice.range = PrintChoice::Range::CurrentPage;
        break;
    case QPrinter::PageRange: {
        choice.range = PrintChoice::Range::Pages;
        for (const QPageRanges::Range& r : printer.pageRanges().toRangeList())
            choice.pages.emplace_back(r.from, r.to);
        // If the dialog gives no range list but a from page, that single span is used; max keeps
        // the last page at or after the first, so from 3 and to 0 gives the pair (3, 3).
        if (choice.pages.empty() && printer.fromPage() > 0)
            choice.pages.emplace_back(printer.fromPage(), std::max(printer.fromPage(), printer.toPage()));
        break;
    }
    }
    // A choice the caller cannot carry out prints nothing rather than every page.
    if ((choice.range == PrintChoice::Range::Selection && !offer.selection)
        || (choice.range == PrintChoice::Range::CurrentPage && !offer.currentPage)
        || (choice.range == PrintChoice::Range::Pages && choice.pages.empty()))
        return false;
    PagedSurface surface(&printer);
    if (!surface.IsActive())
        return false;
    return draw(surface, choice);
}

int printPreview(QWidget* parent, const QString& title, PaperOrientation orientation,
                 const std::function<void(PrintSurface&)>& draw, bool exec)
{
    // At the resolution of the print: a text laid out in the device's pixels (HTML, rich text)
    // takes the room on the preview's pages that it takes on the printed ones.
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(kPrintDpi);
    printer.setDocName(title);
    orient(printer, orientation);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QDialog dialog(parent);
    dialog.setWindowTitle(title.isEmpty() ? QStringLiteral("Print preview") : title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* preview = new QPrintPreviewWidget(&printer, &dialog);
    layout->addWidget(preview);
    QObject::connect(preview, &QPrintPreviewWidget::paintRequested, [&draw](QPrinter* p) {
        PagedSurface surface(p);
        if (surface.IsActive())
            draw(surface);
    });
    // This forces the first layout now, so pageCount is known even when the dialog is never shown;
    // draw is captured by reference, which holds because the preview lives only inside this call.
    preview->updatePreview();
    const int pages = preview->pageCount();
    if (exec) {
        dialog.resize(800, 900);
        dialog.exec();
    }
    return pages;
}

} // namespace platform
