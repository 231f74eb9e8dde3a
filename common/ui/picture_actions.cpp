/*
 * Puts save, copy and print actions for one picture on a window, and runs each from the same two
 * callbacks: one tells the picture's size, the other paints it. The size is asked for anew at each
 * use, so output follows the window as it is then. Saving and printing first go through a
 * replaceable chooser, then through a step that needs no dialog to pick a target. Failures travel
 * as a reason string, empty on success, and are shown to the user in one place for saving and one
 * for printing.
 */
#include "picture_actions.h"

#include "file_writer.h"
#include "print_dialog.h"
#include "printer_check.h"
#include "toolkit.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>
#include <QPageLayout>
#include <QPrinter>
#include <QScreen>
#include <QWidget>

#include <utility>

using namespace Qt::StringLiterals;

namespace rcx {

// The actions are children of this object and it is a child of the window, so all go together.
// Both callbacks are kept and called later, so whatever they capture must live as long as this
// object.
PictureActions::PictureActions(QWidget *window, PictureDocument document, std::function<QSize()> size,
                               PicturePainter paint)
    : QObject(window), m_window(window), m_document(std::move(document)), m_size(std::move(size)),
      m_paint(std::move(paint))
{
    m_saveImage = addAction(u"Save %1 as image..."_s.arg(m_document.noun), u"saveImageAction"_s);
    m_saveImage->setShortcut(QKeySequence::Save);
    m_copyImage = addAction(u"Copy %1 image"_s.arg(m_document.noun), u"copyImageAction"_s);
    m_print = addAction(u"Print..."_s, u"printAction"_s);
    m_print->setShortcut(QKeySequence::Print);
    connect(m_saveImage, &QAction::triggered, this, &PictureActions::saveAs);
    connect(m_copyImage, &QAction::triggered, this, &PictureActions::copyToClipboard);
    connect(m_print, &QAction::triggered, this, &PictureActions::printWithDialog);
    setPathChooser({});
    setPrinterChooser({});
}

QAction *PictureActions::addAction(const QString &text, const QString &name)
{
    auto *action = new QAction(text, this);
    action->setObjectName(name);
    return action;
}

// An empty chooser restores the standard dialog, so m_choosePath can be called without a check.
void PictureActions::setPathChooser(PathChooser chooser)
{
    m_choosePath = chooser ? std::move(chooser) : PathChooser([this](const SaveRequest &request) {
        return chooseSavePath(m_window, request);
    });
}

void PictureActions::setPrinterChooser(PrinterChooser chooser)
{
    m_choosePrinter =
        chooser ? std::move(chooser)
                : PrinterChooser([this](QPrinter &printer) { return choosePrinter(m_window, printer); });
}

QSize PictureActions::windowImageSize() const
{
    // Logical size times the screen's scale, each side rounded: 401 x 300 at 1.25 gives 501 x 375
    // pixels.
    return m_size() * m_window->devicePixelRatioF();
}

QSize PictureActions::imageSize() const
{
    return m_keptImageSize.value_or(windowImageSize());
}

void PictureActions::saveAs()
{
    const QList<FileType> types = pictureFileTypes();
    const QSize window = windowImageSize();
    // The request carries both the size to propose, which may be one kept from an earlier save,
    // and the window's own.
    const SaveChoice choice =
        m_choosePath({u"Save %1 as image"_s.arg(m_document.noun), fileDialogFilters(types),
                      m_document.fileStem + u".png"_s, imageSize(), window});
    if (choice.path.isEmpty())
        return;
    // A size other than the window's is kept for the next save; the window's
    // follows the window.
    const QSize chosen = choice.imageSize.isEmpty() ? imageSize() : choice.imageSize;
    // With a window of 800 x 600 pixels, choosing 1600 x 1200 keeps that size, while choosing 800
    // x 600 clears it. The size is kept even if the save then fails.
    m_keptImageSize = chosen == window ? std::nullopt : std::optional<QSize>(chosen);
    save(saveTarget(types, choice.type, choice.path), chosen);
}

// Saves without asking, and leaves the size kept by saveAs() as it was.
bool PictureActions::saveTo(const QString &path, const QSize &imagePixels)
{
    return save(saveTarget(pictureFileTypes(), 0, path), imagePixels);
}

bool PictureActions::save(const SaveTarget &target, const QSize &imagePixels)
{
    const QString reason = savePictureFile(target, [this, imagePixels](PictureKind kind) {
        return renderPictureFile(kind, m_paint, m_size(), m_window->devicePixelRatioF(), m_document.title,
                                 m_document.creator, imagePixels);
    });
    if (reason.isEmpty())
        return true;
    // The three texts go into one arg() call, so a "%1" within a path is not taken for a
    // placeholder.
    toolkit().showMessage(m_window, u"The %1 could not be saved to %2: %3"_s.arg(
                                        m_document.noun, QDir::toNativeSeparators(target.path), reason));
    return false;
}

void PictureActions::copyToClipboard()
{
    // Drawn at the window's size, whatever size was kept for saving.
    const QImage image = renderBitmap(m_paint, m_size(), m_window->devicePixelRatioF());
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    QImageWriter(&png, "png").write(image);
    auto *copied = new QMimeData;
    // The PNG made now, first of the formats: when the program ends, the
    // clipboard manager takes it whole at once, where Qt would encode each of
    // its image formats anew while the manager waits.
    copied->setData(u"image/png"_s, png.data());
    copied->setImageData(image);
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(copied);
}

void PictureActions::printWithDialog()
{
    if (!printerReady(m_window, u"The %1 cannot be printed: no printer is installed."_s.arg(m_document.noun)))
        return;
    // Taken once, for the orientation only: the painter later gets the page's size. A square
    // picture counts as landscape.
    const QSize size = m_size();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_document.title);
    printer.setCreator(m_document.creator);
    // The page turned as the picture is: landscape for one wider than tall.
    printer.setPageOrientation(size.width() >= size.height() ? QPageLayout::Landscape
                                                             : QPageLayout::Portrait);
    // The picture is one page, so the range is set before the chooser sees the printer.
    printer.setFromTo(1, 1);
    if (m_choosePrinter(printer))
        printOn(printer);
}

bool PictureActions::printOn(QPrinter &printer)
{
    // "Print to File (PDF)" names the file; a printer's own output file, if
    // it has one, is the printer's affair.
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    const QString reason = toFile ? printToFile(printer) : printToPrinter(printer);
    if (reason.isEmpty())
        return true;
    const QString target = toFile ? u"to "_s + QDir::toNativeSeparators(printer.outputFileName())
                                  : u"on "_s + printer.printerName();
    toolkit().showMessage(
        m_window, u"The %1 could not be printed %2: %3"_s.arg(m_document.noun, target.trimmed(), reason));
    return false;
}

int PictureActions::printResolution()
{
    // Texts measured on screen take the same room on paper; their points stay points.
    const QScreen *screen = QGuiApplication::primaryScreen();
    // At 96 dpi a 10 point text is about 13 units high on screen and on the page alike; 96 also
    // serves where there is no screen.
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

QString PictureActions::printToFile(const QPrinter &printer)
{
    // Here the printer only supplies the layout, names and path. The page is rendered in memory
    // first, so a failed rendering returns before the output file is touched.
    const PictureFile page =
        renderPdfPage(m_paint, printer.pageLayout(), printResolution(), printer.docName(), printer.creator());
    if (!page.reason.isEmpty())
        return page.reason;
    return writeWholeFile(printer.outputFileName(), page.bytes).reason;
}

QString PictureActions::printToPrinter(QPrinter &printer)
{
    // Must come before the painting and before width() and height() are read, since these count in
    // units of the resolution: 8 printable inches at 96 dpi are 768 units.
    printer.setResolution(printResolution());
    if (!m_paint(printer, true, QSize(printer.width(), printer.height())))
        return u"The printer could not be started"_s;
    // A painter that reports success is not enough, as the printer may have gone into its error
    // state meanwhile.
    if (printer.printerState() == QPrinter::Error)
        return u"The printer reported an error"_s;
    return {};
}

} // namespace rcx
