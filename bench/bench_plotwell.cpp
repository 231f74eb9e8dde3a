// plotwell on a full log: 2000 records that name all 40 sources in turn.
#include "chart_grid.h"
#include "chart_view.h"
#include "datalog_reader.h"
#include "full_log.h"
#include "picture_actions.h"
#include "plotwell_window.h"
#include "series_table.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <limits>
#include <vector>

using namespace rcx::plotwell;
using rcx::plotwell::testing::fullLog;
using namespace Qt::StringLiterals;

namespace {

// A working directory holding the full log, current while it lives.
class FullLogFolder
{
public:
    FullLogFolder() : m_previous(QDir::currentPath())
    {
        QFile file(m_dir.filePath(QString::fromLatin1(kDatalogFileName)));
        if (file.open(QIODevice::WriteOnly))
            file.write(fullLog());
        QDir::setCurrent(m_dir.path());
    }
    ~FullLogFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
    QTemporaryDir m_dir;
};

void ReadDatalogFull(benchmark::State &state)
{
    FullLogFolder folder;
    SeriesTable table;
    for (auto _ : state) {
        const DatalogLoad load = readDatalog(table);
        if (load.outcome != LoadOutcome::Loaded || table.recordCount() != kMaxRecords)
            state.SkipWithError("the full log did not load");
    }
}
BENCHMARK(ReadDatalogFull)->Unit(benchmark::kMicrosecond);

void SetupAndFillChartFull(benchmark::State &state)
{
    FullLogFolder folder;
    SeriesTable table;
    readDatalog(table);
    for (auto _ : state) {
        ChartGrid grid = initialChartGrid();
        setupChart(table, grid);
        fillChart(table, grid);
        benchmark::DoNotOptimize(grid);
    }
}
BENCHMARK(SetupAndFillChartFull)->Unit(benchmark::kMicrosecond);

// The window after its start-up load of the full log.
struct LoadedWindow {
    FullLogFolder folder;
    PlotwellWindow form;
    ChartView &chart = *form.findChild<ChartView *>(u"MSChart1"_s);
    LoadedWindow()
    {
        form.show();
        QMetaObject::invokeMethod(&form, "loadDatalog");
        QApplication::processEvents();
    }
};

void PlotwellChartRepaint(benchmark::State &state)
{
    LoadedWindow window;
    for (auto _ : state)
        window.form.repaintChart();
    state.counters["width"] = window.chart.width();
    state.counters["height"] = window.chart.height();
}
BENCHMARK(PlotwellChartRepaint)->Unit(benchmark::kMicrosecond);

// "Save chart as image..." of the full log, from the dialog's answer to the
// file in place: drawn whole in memory, written, synced and renamed.
void PlotwellExportFull(benchmark::State &state, const QString &name)
{
    LoadedWindow window;
    QTemporaryDir target;
    const QString path = target.filePath(name);
    for (auto _ : state) {
        if (!window.form.pictureActions().saveTo(path))
            state.SkipWithError("the export failed");
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK_CAPTURE(PlotwellExportFull, png, u"chart.png"_s)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlotwellExportFull, svg, u"chart.svg"_s)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlotwellExportFull, pdf, u"chart.pdf"_s)->Unit(benchmark::kMillisecond);

// "Print..." of the full log, once the dialog is answered with "Print to File
// (PDF)": the page drawn as vectors in memory, written, synced and renamed.
void PlotwellPrintFull(benchmark::State &state)
{
    LoadedWindow window;
    QTemporaryDir target;
    const QString path = target.filePath(u"printed.pdf"_s);
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        if (!window.form.pictureActions().printOn(printer))
            state.SkipWithError("the print failed");
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(PlotwellPrintFull)->Unit(benchmark::kMillisecond);

// The floor: what the screen can show of the same data. Each series, its
// missing values drawn as 0 as the chart draws them, reduced to its minimum and
// maximum in every pixel column of the plot area, scaled to the data's value
// range as the chart scales its value axis, drawn as a polyline with a bare
// QPainter onto an opaque image of the chart's size. The reduction and the
// range are worked out again at every repaint, as a chart of changing data
// would have to; a fixed scale would squeeze every line into a few pixels and
// make the floor cheaper than any honest drawing of the data.
void FloorMinMaxPolylines(benchmark::State &state)
{
    LoadedWindow window;
    const SeriesTable &table = window.form.seriesTable();
    const QSize size = window.chart.size();
    const QRect plot = window.chart.axisRect()->rect();
    // The raster engine's own opaque format: nothing to blend, nothing to convert.
    QImage image(size, QImage::Format_RGB32);
    const int records = table.recordCount();
    const int columns = plot.width();
    const auto shown = [&table](int slot, int record) {
        const std::int16_t value = table.value(slot, record);
        return value == kNoValue ? 0 : int(value);
    };
    std::vector<int> lows(std::size_t(columns) * kSlotCount);
    std::vector<int> highs(lows.size());
    std::vector<QPoint> points;
    points.reserve(std::size_t(columns) * 2);
    for (auto _ : state) {
        int bottom = std::numeric_limits<int>::max();
        int top = std::numeric_limits<int>::min();
        for (int slot = 0; slot < kSlotCount; ++slot) {
            int record = 1;
            for (int column = 0; column < columns; ++column) {
                const int last = std::min(records, std::max(record, (column + 1) * records / columns));
                int low = shown(slot, std::min(record, records));
                int high = low;
                for (; record <= last; ++record) {
                    low = std::min(low, shown(slot, record));
                    high = std::max(high, shown(slot, record));
                }
                lows[std::size_t(slot * columns + column)] = low;
                highs[std::size_t(slot * columns + column)] = high;
                bottom = std::min(bottom, low);
                top = std::max(top, high);
            }
        }
        const int span = std::max(1, top - bottom);
        const auto pixelY = [&](int value) {
            return plot.bottom() - (value - bottom) * plot.height() / span;
        };

        image.fill(Qt::white);
        QPainter painter(&image);
        for (int slot = 0; slot < kSlotCount; ++slot) {
            points.clear();
            // A point that only carries a level run on moves its end: one segment per run.
            const auto add = [&points](QPoint point) {
                const std::size_t count = points.size();
                if (count >= 2 && points[count - 1].y() == point.y() && points[count - 2].y() == point.y())
                    points.back() = point;
                else
                    points.push_back(point);
            };
            for (int column = 0; column < columns; ++column) {
                const int x = plot.left() + column;
                const int low = pixelY(lows[std::size_t(slot * columns + column)]);
                const int high = pixelY(highs[std::size_t(slot * columns + column)]);
                // The extreme nearer to where the line stands first, so a jump is drawn once, not three
                // times.
                const int here = points.empty() ? low : points.back().y();
                const bool highFirst = std::abs(here - high) < std::abs(here - low);
                add(QPoint(x, highFirst ? high : low));
                add(QPoint(x, highFirst ? low : high));
            }
            painter.setPen(QColor::fromHsv(slot * 9, 255, 200));
            painter.drawPolyline(points.data(), int(points.size()));
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(FloorMinMaxPolylines)->Unit(benchmark::kMicrosecond);

} // namespace
