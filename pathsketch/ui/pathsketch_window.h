#pragma once

#include "form.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace rcx {
class PictureActions;
}

namespace rcx::pathsketch {

class MapMenu;
class MapStandIn;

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

    // The map's save as image, copy and print, and the hooks of their dialogs.
    PictureActions &pictureActions() const { return *m_pictures; }

public Q_SLOTS:
    // Puts the drawn points on the clipboard as tab-separated text, in twips.
    void copyPoints();
    // Sets the magnification to the largest at which the whole path lies in
    // mapArea(), then draws.
    void magnifyToFit();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    void drawMap();
    void quit();

private:
    void placeControls();
    void buildMapMenu();

    QLineEdit *m_magnifyBox = nullptr;
    QLineEdit *m_turnRateBox = nullptr;
    QPushButton *m_drawButton = nullptr;
    QPushButton *m_quitButton = nullptr;
    QLabel *m_magnifyLabel = nullptr;
    QLabel *m_turnRateLabel = nullptr;
    PictureActions *m_pictures = nullptr;
    MapStandIn *m_mapStandIn = nullptr;
    MapMenu *m_mapMenu = nullptr;
    QString m_dataDirectory;
    QList<QPoint> m_drawnPath;
};

} // namespace rcx::pathsketch
