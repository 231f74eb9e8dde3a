// The floor: a bare Qt window of plotwell's client size, start to first paint.
#include "first_paint.h"
#include "twips.h"

#include <QApplication>
#include <QWidget>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(u"bare"_s);
    window.resize(rcx::twipsSize(6315, 5115));
    rcx::bench::reportFirstPaint(&window);
    window.show();
    return app.exec();
}
