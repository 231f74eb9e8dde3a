#include "sample_form.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("sample"));
    rcx::sample::Form1 window;
    window.show();
    return app.exec();
}
