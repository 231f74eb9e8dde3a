// plotwell as its own main builds it, started in a folder holding a full log:
// start to the chart painted with the loaded log.
#include "chart_view.h"
#include "first_paint.h"
#include "main_form.h"

#include <QApplication>

namespace {
rcx::plotwell::main_form *g_window = nullptr;
bool logLoaded()
{
    return g_window && g_window->seriesTable().recordCount() > 0;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    rcx::plotwell::main_form window;
    g_window = &window;
    rcx::bench::reportFirstPaint(window.MSChart1, logLoaded);
    window.show();
    return app.exec();
}
