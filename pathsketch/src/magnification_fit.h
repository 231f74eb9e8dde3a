#pragma once

#include "map_data.h"

#include <QList>
#include <QRect>
#include <QString>

namespace rcx::pathsketch {

struct MagnificationFit {
    enum class Kind {
        Largest, // text is the largest magnification at which the whole path stays inside
        Any,     // the path never leaves its start, which lies inside: every magnification fits
        None,    // the start itself lies outside (or beyond 16-bit twips): no magnification fits
    };
    Kind kind = Kind::None;
    // For Largest, the magnification as typed into the box: plain decimal
    // digits, three significant at most, no exponent ("34.6", "0.115", "3460").
    QString text;
};

// The largest magnification, of three significant digits from 0.00001 to
// 99900, at which every point that computePath gives for the records, the
// client area's width and height and the turn rate lies inside area (twips of
// the client area) less a margin of about a twentieth of its width at the
// sides and of its height at the top and bottom (never so much that the start
// falls outside), and no point leaves the 16-bit range. The
// points are the ones drawn, rounded at every step: a fit of the unrounded
// path could differ by the accumulated roundings.
MagnificationFit fitMagnification(const QList<MapRecord> &records, float width, float height,
                                  const QString &angleText, const QRect &area);

} // namespace rcx::pathsketch
