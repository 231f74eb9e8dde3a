#include "sample_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    rcx::sample::SampleWindow window;
    window.show();
    return app.exec();
}
