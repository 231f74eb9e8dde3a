/*
 * Fills a menu from the chart's current series, so that the chart alone holds which ones are
 * shown. The entries are built at construction and again before each opening, in the menu itself
 * and in its two submenus. Showing and hiding go straight to the chart, while a move is only
 * signalled, for a listener to carry out.
 */
#include "series_menu.h"

#include "chart_view.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace rcx::plotwell {

namespace {

// A short piece of the series' line, as the legend shows it.
QIcon swatchIcon(const SeriesStyle &style, const QColor &background)
{
    QPixmap pixmap(24, 12);
    // A new pixmap holds undefined pixels until it is filled.
    pixmap.fill(background);
    QPainter painter(&pixmap);
    painter.setPen(seriesPen(style, 2));
    painter.drawLine(0, 6, 24, 6);
    return QIcon(pixmap);
}

} // namespace

SeriesMenu::SeriesMenu(ChartView &chart, QWidget *parent) : QMenu(u"Series"_s, parent), m_chart(chart)
{
    setObjectName(u"seriesMenu"_s);
    m_showOnlyMenu = new QMenu(u"Show only"_s, this);
    m_showOnlyMenu->setObjectName(u"showOnlySeriesMenu"_s);
    m_moveMenu = new QMenu(u"Move to the other axis..."_s, this);
    m_moveMenu->setObjectName(u"moveSeriesMenu"_s);
    connect(this, &QMenu::aboutToShow, this, &SeriesMenu::fill);
    fill();
}

void SeriesMenu::fill()
{
    // Clearing deletes the entries of the last fill, and their connections with them. The two
    // submenus are children of this menu and survive it, so they are emptied separately and added
    // again below.
    clear();
    m_showOnlyMenu->clear();
    m_moveMenu->clear();
    const QColor background = m_chart.palette().color(QPalette::Base);
    for (int series = 1; series <= m_chart.seriesCount(); ++series) {
        const QString name = m_chart.seriesGraph(series)->name();
        const QIcon icon = swatchIcon(m_chart.seriesStyle(series), background);
        // No icon here: a checked entry with an icon shows a sunken icon in place of the check mark.
        QAction *shown = addAction(name);
        shown->setCheckable(true);
        shown->setChecked(m_chart.seriesShown(series));
        // Connected after setChecked, so that setting the initial state does not call back into
        // the chart.
        connect(shown, &QAction::toggled, this,
                [this, series](bool on) { m_chart.setSeriesShown(series, on); });
        QAction *only = m_showOnlyMenu->addAction(icon, name);
        connect(only, &QAction::triggered, this, [this, series] {
            m_chart.setSeriesShownWhere([series](int other) { return other == series; });
        });
        QAction *move = m_moveMenu->addAction(icon, name);
        connect(move, &QAction::triggered, this, [this, series] { Q_EMIT moveRequested(series); });
    }
    addSeparator();
    addShowAllAndHideAll();
    addMenu(m_showOnlyMenu);
    addMenu(m_moveMenu);
    // Without series both submenus would open empty.
    m_showOnlyMenu->setEnabled(m_chart.seriesCount() > 0);
    m_moveMenu->setEnabled(m_chart.seriesCount() > 0);
}

// Each greyed when there is no series it would change.
void SeriesMenu::addShowAllAndHideAll()
{
    int shown = 0;
    // Each series shown adds 1. With 2 of 5 shown both entries are enabled; with no series neither
    // is, as 0 < 0 and 0 > 0 both fail.
    for (int series = 1; series <= m_chart.seriesCount(); ++series)
        shown += m_chart.seriesShown(series);
    QAction *showAll = addAction(u"Show all"_s);
    showAll->setObjectName(u"showAllSeriesAction"_s);
    showAll->setEnabled(shown < m_chart.seriesCount());
    connect(showAll, &QAction::triggered, this,
            [this] { m_chart.setSeriesShownWhere([](int) { return true; }); });
    QAction *hideAll = addAction(u"Hide all"_s);
    hideAll->setObjectName(u"hideAllSeriesAction"_s);
    hideAll->setEnabled(shown > 0);
    connect(hideAll, &QAction::triggered, this,
            [this] { m_chart.setSeriesShownWhere([](int) { return false; }); });
}

} // namespace rcx::plotwell
