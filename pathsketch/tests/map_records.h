#pragma once

// What pathsketch's logic tests share: records as data.txt gives them, and the
// client area of the window as it opens.

#include "map_data.h"

#include <QPoint>

namespace rcx::pathsketch::testing {

// A record as data.txt gives it: the direction field, not yet the turn sign.
inline MapRecord record(std::int16_t distance, std::int16_t direction, std::int16_t duration)
{
    return {distance, std::int16_t(direction > 0 ? -1 : 1), duration};
}

// The client area of the window as it opens, in twips, and its centre, the path's start.
inline constexpr float kWidth = 6930;
inline constexpr float kHeight = 5145;
inline const QPoint kCentre(3465, 2572);

} // namespace rcx::pathsketch::testing
