#pragma once

#include <QMenu>

namespace rcx::plotwell {

class ChartView;

// The chart menu's "Series" submenu, made anew each time it opens: every
// series by its legend name, checked while shown (choosing it hides or shows
// it); "Show all" and "Hide all"; then "Show only" and "Move to the other
// axis..." listing them again with their swatches.
class SeriesMenu : public QMenu
{
    Q_OBJECT
public:
    SeriesMenu(ChartView &chart, QWidget *parent);

Q_SIGNALS:
    // The user chose a series to move to its other value axis.
    void moveRequested(int series);

private:
    void fill();
    void addShowAllAndHideAll();

    ChartView &m_chart;
    QMenu *m_showOnlyMenu = nullptr;
    QMenu *m_moveMenu = nullptr;
};

} // namespace rcx::plotwell
