#pragma once

#include "picture_formats.h"

#include "qcustomplot_include.h"

#include <QImage>

namespace rcx::plotwell {

class ChartView;

// Draws the chart with the painter, which is open on its device, laid out for
// an area of that size in the painter's coordinates, as a document shows it
// (below): at its size on screen exactly as there, at another size with the
// title, the plot, the footnote and the legend laid out anew for it, the
// texts at their point sizes, the plot taking the room they leave; below the
// chart's minimum size, laid out larger and scaled down to the area.
void paintChartDocument(ChartView &chart, QCPPainter &painter, const QSize &area);

// The chart drawn on a picture device as a document shows it: the view and
// the series as on screen, but in a light document palette whatever the
// screen's, and without the crosshair, the focus frame or anything else that
// only follows the mouse or the focus.
PicturePainter chartPainter(ChartView &chart);

// The chart as a bitmap at its size on screen times the ratio, so that a
// high-density screen's image keeps every device pixel.
QImage chartBitmap(ChartView &chart, double devicePixelRatio);

} // namespace rcx::plotwell
