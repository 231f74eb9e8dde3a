#include "keyboard_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    rcx::keyboard::KeyboardWindow window;
    window.show();
    return app.exec();
}
