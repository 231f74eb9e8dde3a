// plotwell on a full log: 2000 records that name all 40 sources in turn.
#include "chart_grid.h"
#include "chart_view.h"
#include "datalog_reader.h"
#include "main_form.h"
#include "series_table.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace rcx::plotwell;

namespace {

QByteArray fullLog()
{
    QByteArray log;
    for (int record = 0; record < kMaxRecords; ++record) {
        const int slot = record % kSlotCount;
        const int type = slot < 32 ? 0 : slot < 36 ? 1 : slot < 39 ? 9 : 14;
        const int number = slot < 32 ? slot : slot < 36 ? slot - 32 : slot < 39 ? slot - 36 : 0;
        const int value = (record * 37 + slot * 101) % 1000 - 200;
        log += QByteArray::number(type) + ',' + QByteArray::number(number) + ',' + QByteArray::number(value) +
               "\r\n";
    }
    return log;
}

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
        const DatalogLoad load = ReadDatalog(table);
        if (load.outcome != LoadOutcome::Loaded || table.recordCount() != kMaxRecords)
            state.SkipWithError("the full log did not load");
    }
}
BENCHMARK(ReadDatalogFull)->Unit(benchmark::kMicrosecond);

void SetupAndFillChartFull(benchmark::State &state)
{
    FullLogFolder folder;
    SeriesTable table;
    ReadDatalog(table);
    for (auto _ : state) {
        ChartGrid grid = initialChartGrid();
        SetupChart(table, grid);
        FillChart(table, grid);
        benchmark::DoNotOptimize(grid);
    }
}
BENCHMARK(SetupAndFillChartFull)->Unit(benchmark::kMicrosecond);

// The window after its start-up load of the full log.
struct LoadedWindow {
    FullLogFolder folder;
    main_form form;
    LoadedWindow()
    {
        form.show();
        form.Timer1_Timer();
        QApplication::processEvents();
    }
};

void PlotwellChartRepaint(benchmark::State &state)
{
    LoadedWindow window;
    for (auto _ : state)
        window.form.repaintChart();
    state.counters["width"] = window.form.MSChart1->width();
    state.counters["height"] = window.form.MSChart1->height();
}
BENCHMARK(PlotwellChartRepaint)->Unit(benchmark::kMicrosecond);

// The floor: what the screen can show of the same data. Each series reduced to
// its minimum and maximum in every pixel column of the plot area, drawn as a
// polyline with a bare QPainter onto an image of the chart's size.
void FloorMinMaxPolylines(benchmark::State &state)
{
    LoadedWindow window;
    const SeriesTable &table = window.form.seriesTable();
    const QSize size = window.form.MSChart1->size();
    const QRect plot = window.form.MSChart1->axisRect()->rect();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    const int records = table.recordCount();
    std::vector<QPointF> points(std::size_t(plot.width()) * 2);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        for (int slot = 0; slot < kSlotCount; ++slot) {
            points.clear();
            int record = 1;
            for (int column = 0; column < plot.width(); ++column) {
                const int last = std::max(record, (column + 1) * records / plot.width());
                std::int16_t low = table.value(slot, record);
                std::int16_t high = low;
                for (; record <= last && record <= records; ++record) {
                    low = std::min(low, table.value(slot, record));
                    high = std::max(high, table.value(slot, record));
                }
                const double x = plot.left() + column;
                points.emplace_back(x, plot.bottom() - (low + 9999) * plot.height() / 20000.0);
                points.emplace_back(x, plot.bottom() - (high + 9999) * plot.height() / 20000.0);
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
