#include "chart_layout.h"

#include "label_font.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace rcx::plotwell {

const QString kChartTitle = u"Datalog elements"_s;

namespace {

// The form's face, or a scalable sans where that is a bitmap one (Windows' MS
// Sans Serif): the chart is also saved as a PDF drawing and printed.
constexpr QStringView kFontFamily = kFormFontFamily;

// The logged values are integers: marks on the value axes fall on whole
// numbers only, however far the view is zoomed in.
class IntegerTicker : public QCPAxisTicker
{
protected:
    double getTickStep(const QCPRange &range) override
    {
        const double step = QCPAxisTicker::getTickStep(range);
        return step < 1 ? 1 : std::floor(step);
    }
    int getSubTickCount(double tickStep) override
    {
        // Sub marks on whole numbers too, or none.
        for (int count = QCPAxisTicker::getSubTickCount(tickStep); count > 0; --count) {
            const double sub = tickStep / (count + 1);
            if (sub == std::floor(sub))
                return count;
        }
        return 0;
    }
};

} // namespace

ChartTexts layOutChart(QCustomPlot &plot)
{
    QCPAxisRect *axes = plot.axisRect();
    QCPLayoutGrid *layout = plot.plotLayout();
    layout->take(axes);
    layout->simplify();
    ChartTexts texts;
    texts.title = new QCPTextElement(&plot, kChartTitle, scalableFont(kFontFamily, 12, false));
    auto *plotRow = new QCPLayoutGrid;
    texts.footnote = new QCPTextElement(&plot, u"Note: Data are in the logged order."_s,
                                        scalableFont(kFontFamily, 8, false));
    layout->addElement(0, 0, texts.title);
    layout->addElement(1, 0, plotRow);
    layout->addElement(2, 0, texts.footnote);
    layout->setRowStretchFactor(0, 0.001);
    layout->setRowStretchFactor(2, 0.001);
    layout->setAutoMargins(QCP::msNone);
    plotRow->addElement(0, 0, axes);
    // Empty rows above and below give the legend room while it keeps its own height.
    QCPLegend *legend = plot.legend;
    axes->insetLayout()->take(legend);
    auto *legendColumn = new QCPLayoutGrid;
    plotRow->addElement(0, 1, legendColumn);
    plotRow->setColumnStretchFactor(1, 0.001);
    legendColumn->addElement(0, 0, new QCPLayoutElement(&plot));
    legendColumn->addElement(1, 0, legend);
    legendColumn->addElement(2, 0, new QCPLayoutElement(&plot));
    legendColumn->setRowStretchFactor(1, 0.001);
    legendColumn->setRowSpacing(0);
    legend->setFont(scalableFont(kFontFamily, 8.25, false));
    legend->setFillOrder(QCPLayoutGrid::foRowsFirst);
    legend->setMargins(QMargins(5, 3, 5, 3));
    legend->setIconSize(16, 8);
    legend->setRowSpacing(0);
    legend->setColumnSpacing(6);
    plot.setAutoAddPlottableToLegend(false);
    return texts;
}

void setUpChartAxes(QCustomPlot &plot, const QSharedPointer<QCPAxisTicker> &recordTicker, int labelClearance)
{
    const QFont axisFont = scalableFont(kFontFamily, 8, false);
    plot.xAxis->setLabel(u"Moment loggued"_s);
    plot.yAxis->setLabel(u"Value loggued"_s);
    for (QCPAxis *axis : {plot.xAxis, plot.yAxis, plot.yAxis2}) {
        axis->setLabelFont(axisFont);
        axis->setTickLabelFont(axisFont);
        axis->setTickLabelPadding(axis->tickLabelPadding() + labelClearance);
    }
    plot.xAxis->setTicker(recordTicker);
    plot.xAxis->setSubTicks(false);
    plot.xAxis->grid()->setVisible(false);
    const QSharedPointer<QCPAxisTicker> valueTicker(new IntegerTicker);
    plot.yAxis->setTicker(valueTicker);
    plot.yAxis2->setTicker(valueTicker);
    plot.yAxis2->setTickLabels(true);
    plot.yAxis2->setVisible(false);
}

void fitLegendToHeight(QCustomPlot &plot, const ChartTexts &texts, int bottomReserve)
{
    QCPLegend *legend = plot.legend;
    if (legend->itemCount() == 0)
        return;
    const double itemHeight = legend->item(0)->minimumOuterSizeHint().height() + legend->rowSpacing();
    const auto textHeight = [](const QCPTextElement *element) {
        return QFontMetrics(element->font()).height() + element->margins().top() +
               element->margins().bottom();
    };
    const double available = plot.height() - bottomReserve - textHeight(texts.title) -
                             textHeight(texts.footnote) - legend->margins().top() -
                             legend->margins().bottom() - 16;
    legend->setWrap(std::max(1, int(available / itemHeight)));
    legend->setFillOrder(QCPLayoutGrid::foRowsFirst, true);
}

} // namespace rcx::plotwell
