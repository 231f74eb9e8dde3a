/*
 * Builds a window's popup menu and opens it from an event filter on the window and on the controls
 * handed to watch. Three entries come from PictureActions, two are made here with the window as
 * parent. Keyboard requests open the menu at the centre of the map area, mouse requests at the
 * pointer.
 */
#include "map_menu.h"

#include "picture_actions.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

#include <utility>

using namespace Qt::StringLiterals;

namespace rcx::pathsketch {
namespace {

bool opensMenu(const QKeyEvent &event)
{
    // The keypad flag is dropped, so it alone cannot spoil a match; Ctrl+Shift+F10 still fails, as
    // the modifiers must be equal.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return (event.key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
           (event.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

} // namespace

MapMenu::MapMenu(QWidget *window, std::function<QRect()> area, const PictureActions &pictures)
    : QObject(window), m_window(window), m_area(std::move(area)), m_saveImage(pictures.saveImage()),
      m_copyImage(pictures.copyImage()), m_print(pictures.print())
{
    m_copyPoints = addEntry(u"Copy points"_s, u"copyPointsAction"_s);
    m_fit = addEntry(u"Magnification to fit"_s, u"fitAction"_s);
    m_menu = new QMenu(window);
    m_menu->addActions({m_saveImage, m_copyImage, m_copyPoints, m_print});
    m_menu->addSeparator();
    m_menu->addAction(m_fit);
    // The keys the menu shows work from every control of the window.
    for (QAction *action : {m_saveImage, m_print}) {
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
        // An action that sits only in a popup menu does not fire by its shortcut; the window must
        // hold it too.
        window->addAction(action);
    }
    watch(window);
    setDrawingShown(false);
}

QAction *MapMenu::addEntry(const QString &text, const QString &name)
{
    auto *action = new QAction(text, m_window);
    action->setObjectName(name);
    return action;
}

void MapMenu::watch(QWidget *control)
{
    control->installEventFilter(this);
}

void MapMenu::setDrawingShown(bool shown)
{
    // m_fit is left out and so stays enabled without a drawing.
    for (QAction *action : {m_saveImage, m_copyImage, m_copyPoints, m_print})
        action->setEnabled(shown);
}

bool MapMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && opensMenu(*static_cast<QKeyEvent *>(event))) {
        popupFromKeyboard();
        return true;
    }
    if (event->type() != QEvent::ContextMenu)
        return false;
    const auto *request = static_cast<QContextMenuEvent *>(event);
    if (request->reason() == QContextMenuEvent::Keyboard) {
        popupFromKeyboard();
        return true;
    }
    // The right button on the drawing, or on a control that has no menu of its own.
    if (watched == m_window) {
        m_menu->popup(request->globalPos());
        return true;
    }
    // The control gets the request first; if it ignores it, Qt offers it to the parent, and it
    // comes back here with the window as watched.
    return false;
}

// From the keyboard the menu opens over the map, wherever the mouse is.
void MapMenu::popupFromKeyboard()
{
    m_menu->popup(m_window->mapToGlobal(m_area().center()));
}

} // namespace rcx::pathsketch
