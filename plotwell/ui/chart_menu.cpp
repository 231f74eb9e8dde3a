#include "chart_menu.h"

#include "chart_keys.h"
#include "chart_view.h"
#include "picture_actions.h"
#include "series_menu.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace rcx::plotwell {

ChartMenu::ChartMenu(ChartView &chart, QWidget *window, const PictureActions &pictures)
    : QObject(window), m_chart(chart), m_window(window)
{
    m_menu = new QMenu(window);
    m_menu->setObjectName(u"chartMenu"_s);
    m_copyData = newEntry(u"Copy data"_s, u"copyDataAction"_s);
    m_saveData = newEntry(u"Save data as CSV..."_s, u"saveDataAction"_s);
    m_menu->addActions(
        {pictures.saveImage(), pictures.copyImage(), m_copyData, m_saveData, pictures.print()});
    m_menu->addSeparator();
    addViewEntries();
    m_menu->addSeparator();
    m_reload = newEntry(u"Reload datalog"_s, u"reloadAction"_s);
    m_menu->addAction(m_reload);
    bindKeys(pictures);

    m_chart.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&m_chart, &QWidget::customContextMenuRequested, this, &ChartMenu::popup);
    // The Menu key and Shift+F10 on another control reach the window.
    m_window->installEventFilter(this);
    connect(&m_chart, &ChartView::viewChanged, this, &ChartMenu::greyViewEntries);
    // While the menu is open the chart sees nothing of the mouse, which may have left it meanwhile.
    connect(m_menu, &QMenu::aboutToHide, &m_chart, &ChartView::followMouseAgain);
    greyViewEntries();
}

QAction *ChartMenu::newEntry(const QString &text, const QString &name)
{
    auto *action = new QAction(text, m_window);
    action->setObjectName(name);
    return action;
}

// The box zoom for the next drag, the view's steps back and forward and its reset, the graduation prompt and
// the series, each by menu as well as by the chart's keys and double-clicks.
void ChartMenu::addViewEntries()
{
    // The box's gesture stands where the others' keys do, so that it is found in the menu.
    m_zoomToBox = newEntry(u"Zoom to a box\tCtrl+Shift+Drag"_s, u"zoomToBoxAction"_s);
    connect(m_zoomToBox, &QAction::triggered, &m_chart, &ChartView::armBoxZoom);
    m_menu->addAction(m_zoomToBox);
    m_previousView = newEntry(u"Previous view"_s, u"previousViewAction"_s);
    m_nextView = newEntry(u"Next view"_s, u"nextViewAction"_s);
    m_resetView = newEntry(u"Reset view"_s, u"resetViewAction"_s);
    m_graduation = newEntry(u"Graduation..."_s, u"graduationAction"_s);
    m_menu->addActions({m_previousView, m_nextView, m_resetView, m_graduation});
    connect(m_previousView, &QAction::triggered, &m_chart, &ChartView::showPreviousView);
    connect(m_nextView, &QAction::triggered, &m_chart, &ChartView::showNextView);
    connect(m_resetView, &QAction::triggered, &m_chart, &ChartView::resetView);
    m_series = new SeriesMenu(m_chart, m_menu);
    m_menu->addMenu(m_series);
}

// Every key the menu shows acts from anywhere on the window, whichever
// control has the focus: Ctrl+C, Ctrl+S, Ctrl+P (the picture's entries bring
// their own keys), Backspace or Alt+Left, Shift+Backspace or Alt+Right, Home
// and F5. None of them is a key the window's button takes, so Enter and Esc
// still press Quit.
void ChartMenu::bindKeys(const PictureActions &pictures)
{
    m_copyData->setShortcut(QKeySequence::Copy);
    m_previousView->setShortcuts(
        {QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::AltModifier | Qt::Key_Left)});
    m_nextView->setShortcuts(
        {QKeySequence(Qt::ShiftModifier | Qt::Key_Backspace), QKeySequence(Qt::AltModifier | Qt::Key_Right)});
    m_resetView->setShortcut(QKeySequence(Qt::Key_Home));
    m_reload->setShortcut(QKeySequence(Qt::Key_F5));
    for (QAction *action : {m_copyData, pictures.saveImage(), pictures.print(), m_previousView, m_nextView,
                            m_resetView, m_reload}) {
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
        m_window->addAction(action);
    }
}

void ChartMenu::greyViewEntries()
{
    m_previousView->setEnabled(m_chart.canShowPreviousView());
    m_nextView->setEnabled(m_chart.canShowNextView());
    m_resetView->setEnabled(m_chart.canResetView());
}

// The Menu key or Shift+F10 that a control left to the window, or the
// keyboard's request for a menu that reached it, opens the menu over the plot.
bool ChartMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    bool opens = false;
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        opens = chartKeyAction(key->key(), key->modifiers()) == ChartKeyAction::OpenMenu;
    } else if (event->type() == QEvent::ContextMenu) {
        opens = static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard;
    }
    if (opens)
        popup(m_chart.axisRect()->rect().center());
    return opens;
}

void ChartMenu::popup(const QPoint &pos)
{
    m_menu->popup(m_chart.mapToGlobal(pos));
}

} // namespace rcx::plotwell
