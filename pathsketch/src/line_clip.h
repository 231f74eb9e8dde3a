#pragma once

#include <QLineF>
#include <QRectF>

#include <optional>

namespace rcx::pathsketch {

// The part of the line that lies inside the rectangle (edges included), in
// the line's direction; empty when none does. Vector pictures cut the path
// this way at the window's edges, as the screen does, since not every vector
// format honours a clip.
std::optional<QLineF> clipLine(const QLineF &line, const QRectF &rect);

} // namespace rcx::pathsketch
