// keyboard as its own main builds it, start to first painted window.
#include "first_paint.h"
#include "keyboard_form.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    rcx::keyboard::frmkeyboard window;
    rcx::bench::reportFirstPaint(&window);
    window.show();
    return app.exec();
}
