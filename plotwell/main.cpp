#include "main_form.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    rcx::plotwell::main_form window;
    window.show();
    return app.exec();
}
