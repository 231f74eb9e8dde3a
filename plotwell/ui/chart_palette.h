#pragma once

#include "chart_layout.h"

#include <QColor>
#include <QPalette>

namespace rcx::plotwell {

// The colour `share` of the way from one colour to the other.
QColor mixedColour(const QColor &from, const QColor &to, double share);

// Background, frame, axes, grid and every text from the palette, so that the
// chart and the controls lying over it read alike in a light or a dark one;
// the zoom box in the highlight colour.
void applyChartPalette(QCustomPlot &plot, const ChartTexts &texts, const QPalette &colours);

// A hidden series' legend text: greyed, between the text and the background.
QColor hiddenSeriesTextColour(const QPalette &colours);
// Half-way between the text and the background, so it reads as a guide, not as data.
QColor crosshairColour(const QPalette &colours);

} // namespace rcx::plotwell
