#include "plotwell_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    rcx::plotwell::PlotwellWindow window;
    window.show();
    return app.exec();
}
