#pragma once

#include "picture_formats.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>

class QPainter;

namespace rcx::pathsketch {

// Draws the path as the window shows it: a point at P0, then a line from each
// point to the next, at the pixels the twips round to, with a one-pixel pen of
// the colour.
void paintPath(QPainter &painter, const QList<QPoint> &points, const QColor &ink);

// Pictures and prints are documents: black on white, whatever the screen's palette.
inline constexpr QColor kDocumentInk{0, 0, 0};
inline constexpr QColor kDocumentPaper{255, 255, 255};

// The map of a client area of that logical size on a picture device: on a
// bitmap of that size as the window shows it, on a PDF page or SVG drawing as
// vectors on white paper; laid out for another size (a page, an image of
// other pixels), scaled whole to it and centred, as vectors.
PicturePainter mapPainter(const QList<QPoint> &points, QSize size);

// The map as the window's client area of that logical size shows it, on
// white, as a bitmap of size times the ratio so that a high-density screen's
// picture keeps every device pixel.
QImage mapImage(const QList<QPoint> &points, QSize size, double devicePixelRatio);

// The map in black as vectors on a device whose units are the window's
// pixels, cut at the client area of that size: for PDF, SVG and print.
void paintMapVectors(QPainter &painter, const QList<QPoint> &points, QSize size);

} // namespace rcx::pathsketch
