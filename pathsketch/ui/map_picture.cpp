#include "map_picture.h"

#include "twips.h"

#include <QPainter>
#include <QPen>
#include <QPrinter>

#include <algorithm>

namespace rcx::pathsketch {

void paintPath(QPainter &painter, const QList<QPoint> &points, const QColor &ink)
{
    if (points.isEmpty())
        return;
    painter.setPen(QPen(ink, 1));
    painter.drawPoint(twipsToPixels(points.front()));
    for (qsizetype k = 1; k < points.size(); ++k)
        painter.drawLine(twipsToPixels(points.at(k - 1)), twipsToPixels(points.at(k)));
}

QImage mapImage(const QList<QPoint> &points, QSize size, double devicePixelRatio)
{
    // Painted as the window's own buffer is, through a device of that density,
    // so that the lines have the width they have on the screen.
    QImage image(size * devicePixelRatio, QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(kDocumentPaper);
    QPainter painter(&image);
    paintPath(painter, points, kDocumentInk);
    return image;
}

void paintMapVectors(QPainter &painter, const QList<QPoint> &points, QSize size)
{
    // Vectors are not cut at the window's edges as the screen's pixels are.
    painter.setClipRect(QRect(QPoint(0, 0), size));
    // Without it Qt draws a one-pixel pen as a hairline, which paper shows a
    // hair's breadth thin; with it the line is a pixel of the map wide, as on the screen.
    painter.setRenderHint(QPainter::Antialiasing);
    paintPath(painter, points, kDocumentInk);
}

bool printMapPage(QPrinter &printer, const QList<QPoint> &points, QSize size)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The painter's origin is the printable area's corner; the printer's size is that area's.
    const double scale =
        std::min(double(printer.width()) / size.width(), double(printer.height()) / size.height());
    painter.translate((printer.width() - size.width() * scale) / 2,
                      (printer.height() - size.height() * scale) / 2);
    painter.scale(scale, scale);
    paintMapVectors(painter, points, size);
    return painter.end();
}

} // namespace rcx::pathsketch
