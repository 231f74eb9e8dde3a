#include "pathsketch_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    rcx::pathsketch::PathsketchWindow window;
    window.show();
    return app.exec();
}
