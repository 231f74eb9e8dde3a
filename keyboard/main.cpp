#include "keyboard_form.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The window system adds the display name to every caption unless the
    // caption already ends with it; the narrow window shows its caption whole.
    QApplication::setApplicationDisplayName(QStringLiteral("Virtual Keyboard"));
    rcx::keyboard::frmkeyboard window;
    window.show();
    return app.exec();
}
