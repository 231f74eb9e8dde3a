/*
 * Fits the chart's legend into the room beside the plot and draws its entries, cutting names to a
 * limit in pixels. The fit measures the room and the whole names, lets fitLegend choose the rows,
 * the icon width and the name limit, and writes these to the legend and its entries. An entry's
 * size hint and its drawing both take their text from shownName, so the layout reserves what is
 * painted, and the tool tips use the same text to tell whether a name was cut. The room depends on
 * margins set by a layout, so a layout has to come before the fit.
 */
#include "chart_legend.h"

#include "chart_layout.h"
#include "legend_fit.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QToolTip>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace rcx::plotwell {

namespace {

// The narrowest an entry's icon gets in a narrow chart: still a dash, a gap and a dash.
constexpr int kSmallestIconWidth = 13;
// However narrow the chart, the plot keeps this share of its width: the legend's icons and names give way
// first.
constexpr int kPlotShareDivisor = 3;

// A plottable's legend icon, which the library draws for its own entries only.
struct LegendIcon : QCPAbstractPlottable {
    // The library declares drawLegendIcon protected. Naming it through this derived struct yields
    // a pointer to the base's member, which can be called on a plottable of another class; the
    // call stays virtual, so each kind draws its own icon.
    static void draw(const QCPAbstractPlottable &plottable, QCPPainter *painter, const QRectF &rect)
    {
        (plottable.*(&LegendIcon::drawLegendIcon))(painter, rect);
    }
};

// A text's size on the chart, its margins included.
QSize textElementSize(const QCPTextElement &element)
{
    const QFontMetrics metrics(element.font());
    const QMargins margins = element.margins();
    return {metrics.horizontalAdvance(element.text()) + margins.left() + margins.right(),
            metrics.height() + margins.top() + margins.bottom()};
}

// The room beside the plot: the chart's whole height, and its width less the
// plot's share, the plot's margins and the widest of the texts above and below it.
LegendRoom legendRoom(const QCustomPlot &plot, const ChartTexts &texts, const SeriesLegendItem &entry)
{
    const QCPLegend *legend = plot.legend;
    const QRect chart = plot.viewport();
    const QMargins outer = plot.plotLayout()->margins();
    const QMargins plotMargins = plot.axisRect()->margins();
    const QMargins legendMargins = legend->margins();
    const QMargins entryMargins = entry.margins();
    const int besidePlot = chart.width() - outer.left() - outer.right() - plot.plotLayout()->columnSpacing() -
                           legendMargins.left() - legendMargins.right();
    // Rounded up, so the plot's share is never below a third: a chart 400 wide gives (400 + 2) / 3
    // = 134.
    const int plotShare = (chart.width() + kPlotShareDivisor - 1) / kPlotShareDivisor;
    const int widestText =
        std::max(textElementSize(*texts.title).width(), textElementSize(*texts.footnote).width());
    LegendRoom room;
    // The row height below counts a spacing for each row, but the last row needs none after it, so
    // one spacing is added to the height here.
    room.height = chart.height() - outer.top() - outer.bottom() - legendMargins.top() -
                  legendMargins.bottom() + legend->rowSpacing();
    // The plot and the texts share one column, so the tighter bound counts. With 580 beside the
    // plot, margins of 50, a share of 200 and texts 150 wide, it is min(330, 430) = 330.
    room.width =
        std::min(besidePlot - plotMargins.left() - plotMargins.right() - plotShare, besidePlot - widestText);
    room.rowHeight = std::max(QFontMetrics(entry.font()).height(), legend->iconSize().height()) +
                     entryMargins.top() + entryMargins.bottom() + legend->rowSpacing();
    room.iconWidth = kLegendIconSize.width();
    room.smallestIconWidth = kSmallestIconWidth;
    room.entryFrame = legend->iconTextPadding() + entryMargins.left() + entryMargins.right();
    room.columnSpacing = legend->columnSpacing();
    return room;
}

// The entry under a point of the chart, if it is a series' entry.
SeriesLegendItem *entryAt(const QCustomPlot &plot, const QPoint &pos)
{
    if (!plot.legend->realVisibility())
        return nullptr;
    for (int index = 0; index < plot.legend->itemCount(); ++index) {
        QCPAbstractLegendItem *item = plot.legend->item(index);
        // An item of another class gives null here and ends the search too.
        if (item->outerRect().contains(pos))
            return dynamic_cast<SeriesLegendItem *>(item);
    }
    return nullptr;
}

// Shows a shortened entry's whole name while the mouse rests on it.
class LegendToolTips : public QObject
{
public:
    explicit LegendToolTips(QCustomPlot &plot) : QObject(&plot), m_plot(plot)
    {
        plot.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &m_plot || event->type() != QEvent::ToolTip)
            return false;
        const auto *help = static_cast<QHelpEvent *>(event);
        const SeriesLegendItem *entry = entryAt(m_plot, help->pos());
        if (!entry)
            return false;
        // The rectangle passed to showText makes Qt hide the tip once the mouse leaves the entry.
        if (entry->nameShortened())
            QToolTip::showText(help->globalPos(), entry->name(), &m_plot, entry->outerRect());
        else
            QToolTip::hideText();
        // The event is consumed over an entry, while elsewhere it goes on to the plot's own
        // handling.
        return true;
    }

private:
    QCustomPlot &m_plot;
};

} // namespace

SeriesLegendItem::SeriesLegendItem(QCPLegend *legend, QCPAbstractPlottable *plottable)
    : QCPPlottableLegendItem(legend, plottable)
{
}

QString SeriesLegendItem::name() const
{
    return mPlottable ? mPlottable->name() : QString();
}

// Measures the whole name whatever the current limit, so that a later fit with more room can
// lengthen a shortened name again.
int SeriesLegendItem::nameWidth() const
{
    return QFontMetrics(getFont()).horizontalAdvance(name());
}

QString SeriesLegendItem::shownName() const
{
    if (m_nameWidthLimit <= 0)
        return name();
    // A name that already fits the limit comes back unchanged, without an ellipsis.
    return QFontMetrics(getFont()).elidedText(name(), Qt::ElideRight, m_nameWidthLimit);
}

// As the library's entry draws itself, with the name as shown.
void SeriesLegendItem::draw(QCPPainter *painter)
{
    if (!mPlottable)
        return;
    const QString text = shownName();
    painter->setFont(getFont());
    painter->setPen(QPen(getTextColor()));
    const QSize iconSize = mParentLegend->iconSize();
    // The same height as in the size hint; the two must change together or rows would overlap or
    // gape.
    const int textHeight = std::max(painter->fontMetrics().height(), iconSize.height());
    painter->drawText(mRect.x() + iconSize.width() + mParentLegend->iconTextPadding(), mRect.y(),
                      painter->fontMetrics().horizontalAdvance(text), textHeight, Qt::TextDontClip, text);
    const QRect iconRect(mRect.topLeft(), iconSize);
    painter->save();
    // Keeps a thick line or a large mark inside the icon's box, so that it cannot run into the
    // name.
    painter->setClipRect(iconRect, Qt::IntersectClip);
    LegendIcon::draw(*mPlottable, painter, iconRect);
    painter->restore();
}

// Follows the name limit through shownName, so a lower limit narrows the column at the next
// layout. An icon of 16, a padding of 4 and a shown name of 60 ask for 80 pixels plus the margins.
QSize SeriesLegendItem::minimumOuterSizeHint() const
{
    if (!mPlottable)
        return {};
    const QFontMetrics metrics(getFont());
    const QSize iconSize = mParentLegend->iconSize();
    return {iconSize.width() + mParentLegend->iconTextPadding() + metrics.horizontalAdvance(shownName()) +
                mMargins.left() + mMargins.right(),
            std::max(metrics.height(), iconSize.height()) + mMargins.top() + mMargins.bottom()};
}

void addLegendToolTips(QCustomPlot &plot)
{
    // The plot is the QObject parent and deletes the filter, so no pointer is kept here.
    new LegendToolTips(plot);
}

bool fitLegendBesidePlot(QCustomPlot &plot, const ChartTexts &texts)
{
    QCPLegend *legend = plot.legend;
    std::vector<SeriesLegendItem *> entries;
    for (int index = 0; index < legend->itemCount(); ++index)
        if (auto *entry = dynamic_cast<SeriesLegendItem *>(legend->item(index)))
            entries.push_back(entry);
    // Also guards the calls to front below, where the first entry's font and margins stand for
    // those of all entries.
    if (entries.empty())
        return false;
    std::vector<int> nameWidths;
    nameWidths.reserve(entries.size());
    for (const SeriesLegendItem *entry : entries)
        nameWidths.push_back(entry->nameWidth());
    const QFontMetrics metrics(entries.front()->font());
    const LegendFit fit = fitLegend(legendRoom(plot, texts, *entries.front()), nameWidths,
                                    metrics.horizontalAdvance(u"W\u2026"_s));

    // Compared before the setters below overwrite the old values.
    bool changed = legend->wrap() != fit.rows || legend->iconSize().width() != fit.iconWidth;
    legend->setIconSize(fit.iconWidth, legend->iconSize().height());
    for (SeriesLegendItem *entry : entries) {
        // The texts are compared, not the limits: if a limit goes from 0 to 80 while the names are
        // 50 and 60 wide, nothing visible changes and no new layout is asked for.
        const QString before = entry->shownName();
        entry->setNameWidthLimit(fit.nameWidthLimit);
        changed = changed || entry->shownName() != before;
    }
    // The new wrap alone leaves existing entries in their old cells; passing true to setFillOrder
    // puts them in place again.
    if (legend->wrap() != fit.rows) {
        legend->setWrap(fit.rows);
        legend->setFillOrder(QCPLayoutGrid::foRowsFirst, true);
    }
    return changed;
}

} // namespace rcx::plotwell
