#include "keyboard_form.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("keyboard"));
    rcx::keyboard::frmkeyboard window;
    window.show();
    return app.exec();
}
