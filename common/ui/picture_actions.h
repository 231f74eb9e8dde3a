#pragma once

#include "picture_formats.h"
#include "save_dialog.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QPrinter;
class QWidget;

namespace rcx {

// What the actions say of the picture they act on.
struct PictureDocument {
    QString noun;     // "chart": in the entries ("Save chart as image...") and the messages
    QString fileStem; // the name a save proposes, before its suffix
    QString title;    // the document's name in a PDF file and on a printer's queue
    QString creator;  // the program, in a PDF file
};

// A picture's save, copy and print, for a window that shows one: the three
// entries of its menu (Ctrl+S and Ctrl+P set; where they act is for the menu
// that places them), each drawing the picture through the painter: a copy at
// the size it has now, a saved image (PNG, JPEG, BMP) laid out for the size
// asked in the save dialog, a saved PDF or SVG at the size it has now, a print
// laid out for the page's printable area. The size asked is offered again at
// the next save while the program runs, and stored nowhere; until the user
// asks another, it is the window's. A save and a print to a file are made whole in memory and
// written through the one file writer, so a failure leaves an older file as it
// was and nothing beside it; either is shown in a message box naming the file
// and the reason. A print to a printer goes to the printer.
class PictureActions : public QObject
{
    Q_OBJECT
public:
    PictureActions(QWidget *window, PictureDocument document, std::function<QSize()> size,
                   PicturePainter paint);

    QAction *saveImage() const { return m_saveImage; }
    QAction *copyImage() const { return m_copyImage; }
    QAction *print() const { return m_print; }

    // Asks where to save; empty when cancelled. A file dialog unless replaced
    // (tests answer it themselves). The window's saves of other kinds ask it too.
    using PathChooser = std::function<SaveChoice(const SaveRequest &request)>;
    void setPathChooser(PathChooser chooser);
    SaveChoice choosePath(const SaveRequest &request) const { return m_choosePath(request); }

    // Sets up the printer (a printer or a file) after the print dialog; false
    // when cancelled. Qt's print dialog unless replaced (tests answer it themselves).
    using PrinterChooser = std::function<bool(QPrinter &printer)>;
    void setPrinterChooser(PrinterChooser chooser);

    // Writes the picture in the format of the file's suffix (a PNG at the
    // screen's pixel density where it names none), as if typed in the dialog
    // with the first type chosen, an image of these pixels where given;
    // false, after the message, when it failed.
    bool saveTo(const QString &path, const QSize &imagePixels = {});
    // The pixels the save dialog offers for an image: the size last asked
    // while the program runs, or the window's at the screen's density.
    QSize imageSize() const;
    QSize windowImageSize() const;
    // The resolution of a print, in dots an inch: the screen's, so that each
    // text takes on paper the room the chart's layout measured for it.
    static int printResolution();
    // Prints on the printer as set up, as after the dialog; false, after the message, when it failed.
    bool printOn(QPrinter &printer);

public Q_SLOTS:
    void saveAs();
    // Puts the picture on the clipboard as an image at the screen's pixel density.
    void copyToClipboard();
    // Prints the picture on one page, as vectors, where the print dialog says.
    void printWithDialog();

private:
    QAction *addAction(const QString &text, const QString &name);
    bool save(const SaveTarget &target, const QSize &imagePixels);
    QString printToFile(const QPrinter &printer);
    QString printToPrinter(QPrinter &printer);

    QWidget *m_window;
    PictureDocument m_document;
    std::function<QSize()> m_size;
    PicturePainter m_paint;
    QAction *m_saveImage = nullptr;
    QAction *m_copyImage = nullptr;
    QAction *m_print = nullptr;
    PathChooser m_choosePath;
    PrinterChooser m_choosePrinter;
    std::optional<QSize> m_keptImageSize;
};

} // namespace rcx
