#include "pathsketch_form.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("pathsketch"));
    rcx::pathsketch::Form1 window;
    window.show();
    return app.exec();
}
