#include "send_form.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    rcx::send::Form1 window;
    window.show();
    return app.exec();
}
