#pragma once

#include "picture_formats.h"

#include "qcustomplot_include.h"

#include <QImage>

namespace rcx::plotwell {

class ChartView;

// Draws the chart with the painter, which is open on its device, at its size
// on screen in the painter's coordinates, as a document shows it (below).
void paintChartDocument(ChartView &chart, QCPPainter &painter);

// The chart drawn on a picture device at its size on screen, as a document
// shows it: the view and the series as on screen, but in a light document
// palette whatever the screen's, and without the crosshair, the focus frame
// or anything else that only follows the mouse or the focus.
PicturePainter chartPainter(ChartView &chart);

// The chart as a bitmap at its size on screen times the ratio, so that a
// high-density screen's image keeps every device pixel.
QImage chartBitmap(ChartView &chart, double devicePixelRatio);

} // namespace rcx::plotwell
