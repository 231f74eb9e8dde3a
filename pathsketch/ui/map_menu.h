#pragma once

#include <QObject>
#include <QRect>

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace rcx {
class PictureActions;
}

namespace rcx::pathsketch {

// The map's menu on the window: its entries with their shortcuts (Ctrl+S and
// Ctrl+P from every control), and what opens it: the right button on the
// window, the Menu key and Shift+F10 in every control watched, as nothing on
// the window can take the focus for the map. A text box keeps its own menu for
// the mouse's right button. The entries belong to the window, which connects
// them.
class MapMenu : public QObject
{
    Q_OBJECT
public:
    // area gives the map's part of the window, where the keyboard opens the menu.
    MapMenu(QWidget *window, std::function<QRect()> area, const PictureActions &pictures);

    // Opens the menu from the keys of the control.
    void watch(QWidget *control);
    // The entries that act on the drawing wait for one.
    void setDrawingShown(bool shown);

    QMenu *menu() const { return m_menu; }
    QAction *copyPoints() const { return m_copyPoints; }
    QAction *fit() const { return m_fit; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *addEntry(const QString &text, const QString &name);
    void popupFromKeyboard();

    QWidget *m_window;
    std::function<QRect()> m_area;
    QMenu *m_menu = nullptr;
    QAction *m_saveImage = nullptr;
    QAction *m_copyImage = nullptr;
    QAction *m_copyPoints = nullptr;
    QAction *m_print = nullptr;
    QAction *m_fit = nullptr;
};

} // namespace rcx::pathsketch
