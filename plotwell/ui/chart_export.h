#pragma once

#include "picture_formats.h"

#include <QImage>

class QCustomPlot;

namespace rcx::plotwell {

// The chart drawn on a picture device at its size on screen, as the screen shows it.
PicturePainter chartPainter(QCustomPlot &plot);

// The chart as a bitmap at its size on screen times the ratio, so that a
// high-density screen's image keeps every device pixel.
QImage chartBitmap(QCustomPlot &plot, double devicePixelRatio);

// The whole file of the chart in the picture format, made in memory.
PictureFile chartPictureFile(QCustomPlot &plot, PictureKind kind, double devicePixelRatio);

} // namespace rcx::plotwell
