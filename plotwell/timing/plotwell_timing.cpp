// Times the start-up load of a full log (2000 records naming all 40 sources)
// and the chart's repaint at the window's size, on the offscreen platform.
// Prints the median of several runs of each step.

#include "chart_grid.h"
#include "chart_view.h"
#include "datalog_reader.h"
#include "main_form.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace rcx::plotwell;

namespace {

// Cycles through every source so that each record moves one of the 40 series.
QByteArray fullLog()
{
    static const int kTypes[] = {0, 1, 9, 14};
    QByteArray log;
    for (int record = 0; record < kMaxRecords; ++record) {
        const int slot = record % kSlotCount;
        // The 40 slots split into 32, 4, 3 and 1 per type, and number counts from 0 within each:
        // slot 37 is type 9, number 1.
        const int type = slot < 32 ? kTypes[0] : slot < 36 ? kTypes[1] : slot < 39 ? kTypes[2] : kTypes[3];
        const int number = slot < 32 ? slot : slot < 36 ? slot - 32 : slot < 39 ? slot - 36 : 0;
        // Values lie between -200 and 799. A slot comes round every 40 records, which shifts its
        // value by 480 modulo 1000, so it always changes: slot 1 goes from -62 at record 1 to 418
        // at record 41.
        const int value = (record * 37 + slot * 101) % 1000 - 200;
        log += QByteArray::number(type) + ',' + QByteArray::number(number) + ',' + QByteArray::number(value) +
               "\r\n";
    }
    return log;
}

double medianMicroseconds(int runs, const std::function<void()> &step)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        times.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    std::sort(times.begin(), times.end());
    // With an odd number of runs this is the middle time, index 25 of 51; runs must be at least 1.
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    // The platform is chosen when QApplication is constructed, so this has to come first; a value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QFile file(dir.filePath(QString::fromLatin1(kDatalogFileName)));
    if (!file.open(QIODevice::WriteOnly) || file.write(fullLog()) < 0)
        return 1;
    file.close();
    // ReadDatalog is given no path, so the directory holding the log must be current before the
    // form is made and the timings start.
    QDir::setCurrent(dir.path());

    main_form form;
    form.show();
    QCoreApplication::processEvents();
    ChartView &chart = *form.MSChart1;
    SeriesTable table;
    constexpr int kRuns = 51;

    const double read = medianMicroseconds(kRuns, [&] { ReadDatalog(table); });
    // Uses the table the previous step left filled, and fills the chart's own grid, which showGrid
    // then draws from.
    const double grid = medianMicroseconds(kRuns, [&] {
        SetupChart(table, chart.grid());
        FillChart(table, chart.grid());
    });
    const double lines = medianMicroseconds(kRuns, [&] { chart.showGrid(); });
    const double repaint = medianMicroseconds(kRuns, [&] { form.repaintChart(); });
    form.resize(1600, 1000);
    // Handles the resize events now, so their layout work stays out of the timed repaints.
    QCoreApplication::processEvents();
    const double repaintLarge = medianMicroseconds(kRuns, [&] { form.repaintChart(); });

    std::printf("full log: %d records, %d series\n", table.recordCount(), chart.grid().columnCount());
    std::printf("ReadDatalog              %8.0f us\n", read);
    std::printf("SetupChart + FillChart   %8.0f us\n", grid);
    std::printf("lines from the grid      %8.0f us (with one repaint)\n", lines);
    std::printf("load and fill            %8.0f us\n", read + grid);
    std::printf("repaint at %4dx%-4d      %8.0f us\n", 417, 329, repaint);
    std::printf("repaint at %4dx%-4d      %8.0f us\n", chart.width(), chart.height(), repaintLarge);
    return 0;
}
