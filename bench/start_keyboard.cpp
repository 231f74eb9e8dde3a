// keyboard as its own main builds it, start to first painted window.
#include "first_paint.h"
#include "keyboard_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    rcx::keyboard::KeyboardWindow window;
    rcx::bench::reportFirstPaint(&window);
    window.show();
    return app.exec();
}
