#pragma once

#include <QColor>
#include <QPen>

namespace rcx::plotwell {

// How the series of this index (0-based) is drawn: ten hues and four dash
// patterns (solid, dashed, dotted, dash-dotted, by tens), so that no two of
// forty series share both; each ten runs through the hues in another order, so
// that series 1 and 11 differ in hue too. The hue's lightness is set for the
// background, so that the line stands out from it as well on a light as on a dark one.
struct SeriesStyle {
    QColor colour;
    Qt::PenStyle dash = Qt::SolidLine;
    QVector<qreal> dashPattern; // for a pattern other than solid
};
SeriesStyle seriesStyle(int index, const QColor &background);

// The style's pen of this width.
QPen seriesPen(const SeriesStyle &style, double width = 1);

// Lines stand out from the background at least this much (a contrast ratio).
inline constexpr double kSeriesContrast = 3.5;

// The contrast ratio of two colours, from their relative luminance, 1 to 21.
double contrastRatio(const QColor &a, const QColor &b);

} // namespace rcx::plotwell
