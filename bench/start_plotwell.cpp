// plotwell as its own main builds it, started in a folder holding a full log:
// start to the chart painted with the loaded log.
#include "chart_view.h"
#include "first_paint.h"
#include "plotwell_window.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace {
rcx::plotwell::PlotwellWindow *g_window = nullptr;
bool logLoaded()
{
    return g_window && g_window->seriesTable().recordCount() > 0;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    rcx::plotwell::PlotwellWindow window;
    g_window = &window;
    rcx::bench::reportFirstPaint(window.findChild<rcx::plotwell::ChartView *>(u"MSChart1"_s), logLoaded);
    window.show();
    return app.exec();
}
