#pragma once

#include <QObject>

class QAction;
class QMenu;
class QPoint;
class QWidget;

namespace rcx {
class PictureActions;
}

namespace rcx::plotwell {

class ChartView;
class SeriesMenu;

// The chart's menu on the window: the picture's entries the window gives it
// (save, copy, print), the data's, the view's, the graduation, the series and
// the reload, with their shortcuts beside them. The shortcuts act from
// anywhere on the window, whichever control has the focus; the menu opens where the
// chart asks for it (the right button, the Menu key, Shift+F10), or over the
// plot for the Menu key and Shift+F10 on another control. The view's
// entries move the chart's view, each greyed while there is nowhere to go; the
// others belong to the window, which connects them.
class ChartMenu : public QObject
{
    Q_OBJECT
public:
    ChartMenu(ChartView &chart, QWidget *window, const PictureActions &pictures);

    QMenu *menu() const { return m_menu; }
    QAction *copyData() const { return m_copyData; }
    QAction *saveData() const { return m_saveData; }
    QAction *graduation() const { return m_graduation; }
    QAction *reload() const { return m_reload; }
    SeriesMenu *series() const { return m_series; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *newEntry(const QString &text, const QString &name);
    void addViewEntries();
    void bindKeys(const PictureActions &pictures);
    void greyViewEntries();
    void popup(const QPoint &pos);

    ChartView &m_chart;
    QWidget *m_window;
    QMenu *m_menu = nullptr;
    QAction *m_copyData = nullptr;
    QAction *m_saveData = nullptr;
    QAction *m_zoomToBox = nullptr;
    QAction *m_previousView = nullptr;
    QAction *m_nextView = nullptr;
    QAction *m_resetView = nullptr;
    QAction *m_graduation = nullptr;
    QAction *m_reload = nullptr;
    SeriesMenu *m_series = nullptr;
};

} // namespace rcx::plotwell
