#include "send_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    rcx::send::SendWindow window;
    window.show();
    return app.exec();
}
