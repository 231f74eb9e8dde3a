#include "keyboard_form.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    rcx::keyboard::frmkeyboard window;
    window.show();
    return app.exec();
}
