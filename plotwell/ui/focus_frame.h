#pragma once

#include <QColor>
#include <QRect>

class QPainter;

namespace rcx::plotwell {

// The chart's focus frame: two pixels wide, one pixel clear of the plot's
// edges; the axes' labels keep their distance from it.
inline constexpr int kFocusFrameWidth = 2;
inline constexpr int kFocusFrameGap = 1;

// The rectangle whose outer two pixels are the frame around this plot.
QRect focusFrameAround(const QRect &plot);
void paintFocusFrame(QPainter &painter, const QRect &frame, const QColor &colour);

} // namespace rcx::plotwell
