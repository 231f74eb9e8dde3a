#pragma once

#include "form.h"
#include "save_dialog.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <utility>

class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;

namespace rcx::pathsketch {

class MapMenu;

// The map drawer's window: draws the run in data.txt, which lies beside the
// executable, with the magnification and turning rate typed below; Quit
// reports "end" beside the executable. The window and its controls keep their
// contract names as objectName (Form1, todraw, Toquit, TXTMagnify,
// TXTAngleperbump, Label1, Label2), by which tests and accessibility tools
// find them. The map's menu (right button, Menu key, Shift+F10) saves, copies
// and prints the drawing and fits the magnification to the window.
class PathsketchWindow : public Form
{
    Q_OBJECT
public:
    explicit PathsketchWindow(QWidget *parent = nullptr);

    // The folder searched for data.txt: the executable's unless a test sets another.
    void setDataDirectory(const QString &directory) { m_dataDirectory = directory; }
    QString dataPath() const;

    // The points on the window, in twips of the client area: P0, then one per record drawn.
    const QList<QPoint> &drawnPath() const { return m_drawnPath; }
    // The part of the client area above the controls, in pixels, where a fitted map lies.
    QRect mapArea() const;

    // Asks where to save the map's picture; empty when cancelled. A file
    // dialog unless replaced (tests answer it themselves).
    using PathChooser = std::function<SaveChoice(const SaveRequest &request)>;
    void setPathChooser(PathChooser chooser) { m_choosePath = std::move(chooser); }
    // Writes the drawn map in the picture format of the file's suffix (a PNG
    // at the screen's pixel density where it names none), as if typed in the
    // dialog with the first type chosen; a failure is shown in a message box
    // naming the file and the reason, and leaves an older file as it was.
    bool saveMapImage(const QString &path);

    // Shows the print dialog on the printer and tells whether it was accepted;
    // Qt's print dialog unless replaced (tests answer it themselves).
    using PrintDialogRunner = std::function<bool(QPrinter &printer)>;
    void setPrintDialogRunner(PrintDialogRunner runner) { m_runPrintDialog = std::move(runner); }

public Q_SLOTS:
    // Puts the drawn map on the clipboard as an image at the screen's pixel density, black on white.
    void copyMapImage();
    // Puts the drawn points on the clipboard as tab-separated text, in twips.
    void copyPoints();
    // Prints the drawn map on one page, as vectors, after the print dialog.
    void printMap();
    // Sets the magnification to the largest at which the whole path lies in
    // mapArea(), then draws.
    void magnifyToFit();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    void drawMap();
    void quit();
    void saveMapImageAs();

private:
    void placeControls();
    void buildMapMenu();
    bool saveMapImage(const SaveTarget &target);

    QLineEdit *m_magnifyBox = nullptr;
    QLineEdit *m_turnRateBox = nullptr;
    QPushButton *m_drawButton = nullptr;
    QPushButton *m_quitButton = nullptr;
    QLabel *m_magnifyLabel = nullptr;
    QLabel *m_turnRateLabel = nullptr;
    MapMenu *m_mapMenu = nullptr;
    PathChooser m_choosePath;
    PrintDialogRunner m_runPrintDialog;
    QString m_dataDirectory;
    QList<QPoint> m_drawnPath;
};

} // namespace rcx::pathsketch
