/*
 * Works out the rectangle around a plot and paints a border along its inner edge as four filled
 * bars, leaving the middle untouched.
 */
#include "focus_frame.h"

#include <QPainter>

namespace rcx::plotwell {

QRect focusFrameAround(const QRect &plot)
{
    const int out = kFocusFrameGap + kFocusFrameWidth;
    return plot.adjusted(-out, -out, out, out);
}

void paintFocusFrame(QPainter &painter, const QRect &frame, const QColor &colour)
{
    const int w = kFocusFrameWidth;
    painter.fillRect(QRect(frame.left(), frame.top(), frame.width(), w), colour);
    // bottom() is top + height - 1, so the + 1 makes this bar end on the frame's last row.
    painter.fillRect(QRect(frame.left(), frame.bottom() - w + 1, frame.width(), w), colour);
    painter.fillRect(QRect(frame.left(), frame.top(), w, frame.height()), colour);
    painter.fillRect(QRect(frame.right() - w + 1, frame.top(), w, frame.height()), colour);
}

} // namespace rcx::plotwell
