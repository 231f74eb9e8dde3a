#include "magnification_fit.h"

#include "path_geometry.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace rcx::pathsketch {
namespace {

// The candidates, in increasing order: three significant digits (mantissas
// 100 to 999) times powers of ten, from 0.00001 (100e-7) to 99900 (999e2).
constexpr int kMantissas = 900;
constexpr int kLowestShift = -7;
constexpr int kDecades = 10;
constexpr int kCandidates = kMantissas * kDecades;
// The points are rounded at every step, so a larger magnification can fit
// where a slightly smaller one does not; past the last fitting candidate found
// by halving, this many more are tried.
constexpr int kLookAhead = 50;
// The path keeps off the area's edges by this share of its width at the sides
// and of its height at the top and bottom, so that its outermost point never
// lies on the window's edge or the controls' top, on screen or in a picture.
constexpr double kMarginShare = 0.05;

// The area less its margins (a twip at the least), never so much that the
// start, where it lies inside the area, falls outside.
QRect areaInsideMargins(const QRect &area, const QPoint &start)
{
    const int dx = std::max(1, int(std::lround(area.width() * kMarginShare)));
    const int dy = std::max(1, int(std::lround(area.height() * kMarginShare)));
    QRect inner = area.adjusted(dx, dy, -dx, -dy);
    if (area.contains(start))
        inner = inner.isValid() ? inner.united(QRect(start, QSize(1, 1))) : QRect(start, QSize(1, 1));
    return inner;
}

// The candidate as decimal text, built from its digits so that it is exact.
QString candidateText(int index)
{
    const QString digits = QString::number(100 + index % kMantissas);
    const int shift = kLowestShift + index / kMantissas; // value = digits x 10^shift
    QString text;
    if (shift >= 0)
        text = digits + QString(shift, u'0');
    else if (-shift >= digits.size())
        text = u"0."_s + QString(-shift - digits.size(), u'0') + digits;
    else
        text = digits.left(digits.size() + shift) + u'.' + digits.right(-shift);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

} // namespace

MagnificationFit fitMagnification(const QList<MapRecord> &records, float width, float height,
                                  const QString &angleText, const QRect &area)
{
    const QPoint start = computePath({}, width, height, u"1"_s, angleText).points.value(0);
    const QRect inner = areaInsideMargins(area, start);
    const auto fits = [&](const QString &magnifyText) {
        const MapPath path = computePath(records, width, height, magnifyText, angleText);
        // A turn that cannot be formed ends the path at any magnification;
        // what is drawn up to it is what has to fit.
        if (path.problem && path.problem->kind != PathProblem::Kind::TurnOutsideRange)
            return false;
        return !path.points.isEmpty() &&
               std::all_of(path.points.cbegin(), path.points.cend(),
                           [&inner](const QPoint &point) { return inner.contains(point); });
    };
    const auto candidateFits = [&](int index) { return fits(candidateText(index)); };

    // The smallest candidate moves no point by half a twip, so it fits
    // exactly when the start lies inside.
    if (!candidateFits(0))
        return {MagnificationFit::Kind::None, {}};
    // The largest moves any distance of 1 or more beyond the 16-bit range.
    if (candidateFits(kCandidates - 1))
        return {MagnificationFit::Kind::Any, {}};

    int fitting = 0;
    int failing = kCandidates - 1;
    while (failing - fitting > 1) {
        const int middle = fitting + (failing - fitting) / 2;
        (candidateFits(middle) ? fitting : failing) = middle;
    }
    for (int index = fitting + 2; index < kCandidates - 1 && index <= fitting + kLookAhead; ++index) {
        if (candidateFits(index))
            fitting = index;
    }
    return {MagnificationFit::Kind::Largest, candidateText(fitting)};
}

} // namespace rcx::pathsketch
