#include "tools_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    rcx::tools::ToolsWindow window;
    window.show();
    return app.exec();
}
