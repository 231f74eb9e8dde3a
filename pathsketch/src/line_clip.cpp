#include "line_clip.h"

#include <algorithm>
#include <array>

namespace rcx::pathsketch {

// Liang and Barsky's clipping: the line is p1 + t (p2 - p1), t from 0 to 1;
// each edge of the rectangle narrows the range of t that lies inside.
std::optional<QLineF> clipLine(const QLineF &line, const QRectF &rect)
{
    const double dx = line.dx();
    const double dy = line.dy();
    const std::array<double, 4> toward{-dx, dx, -dy, dy};
    const std::array<double, 4> room{line.x1() - rect.left(), rect.right() - line.x1(),
                                     line.y1() - rect.top(), rect.bottom() - line.y1()};
    double enter = 0;
    double leave = 1;
    for (std::size_t edge = 0; edge < toward.size(); ++edge) {
        if (toward[edge] == 0) {
            if (room[edge] < 0)
                return std::nullopt; // parallel to this edge and outside it
            continue;
        }
        const double t = room[edge] / toward[edge];
        if (toward[edge] < 0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
        if (enter > leave)
            return std::nullopt;
    }
    return QLineF(line.pointAt(enter), line.pointAt(leave));
}

} // namespace rcx::pathsketch
