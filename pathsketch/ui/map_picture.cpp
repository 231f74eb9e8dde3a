#include "map_picture.h"

#include "line_clip.h"
#include "twips.h"

#include <QPainter>
#include <QPen>

using namespace Qt::StringLiterals;

namespace rcx::pathsketch {
namespace {

// The centre of the pixel a point in twips is drawn on: where a vector line
// runs to cover the pixels the screen's line covers.
QPointF pixelCentre(QPoint twips)
{
    return QPointF(twipsToPixels(twips)) + QPointF(0.5, 0.5);
}

} // namespace

void paintPath(QPainter &painter, const QList<QPoint> &points, const QColor &ink)
{
    if (points.isEmpty())
        return;
    painter.setPen(QPen(ink, 1));
    painter.drawPoint(twipsToPixels(points.front()));
    for (qsizetype k = 1; k < points.size(); ++k)
        painter.drawLine(twipsToPixels(points.at(k - 1)), twipsToPixels(points.at(k)));
}

PicturePainter mapPainter(const QList<QPoint> &points, QSize size)
{
    return [points, size](QPaintDevice &device, bool vector, const QSize &area) {
        QPainter painter;
        if (!painter.begin(&device))
            return false;
        // Another size than the window's takes the map scaled whole, as large
        // as it goes, as vectors on white paper.
        if (area != size) {
            painter.fillRect(QRect(QPoint(0, 0), area), kDocumentPaper);
            painter.setTransform(fitInto(QSizeF(area), size));
            vector = true;
        }
        if (vector) {
            // An SVG drawing has no paper of its own.
            painter.fillRect(QRect(QPoint(0, 0), size), kDocumentPaper);
            paintMapVectors(painter, points, size);
        } else {
            paintPath(painter, points, kDocumentInk);
        }
        return painter.end();
    };
}

QImage mapImage(const QList<QPoint> &points, QSize size, double devicePixelRatio)
{
    return renderBitmap(mapPainter(points, size), size, devicePixelRatio);
}

void paintMapVectors(QPainter &painter, const QList<QPoint> &points, QSize size)
{
    if (points.isEmpty())
        return;
    // Without it Qt draws a one-pixel pen as a hairline, which paper shows a
    // hair's breadth thin; with it the line is a pixel of the map wide, as on the screen.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kDocumentInk, 1));
    // Cut at the window's edges as the screen is, by the lines' geometry: an
    // SVG drawing keeps no clip.
    const QRectF window(QPoint(0, 0), size);
    painter.setClipRect(window);
    if (const auto start = clipLine(QLineF(pixelCentre(points.front()), pixelCentre(points.front())), window))
        painter.drawPoint(start->p1());
    for (qsizetype k = 1; k < points.size(); ++k) {
        const QLineF line(pixelCentre(points.at(k - 1)), pixelCentre(points.at(k)));
        if (const auto visible = clipLine(line, window))
            painter.drawLine(*visible);
    }
}

} // namespace rcx::pathsketch
