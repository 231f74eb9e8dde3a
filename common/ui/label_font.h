#pragma once

#include <QFont>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

namespace rcx {

// The named font, or the desktop's sans-serif font where the family is not
// installed (as "MS Sans Serif" and "Verdana" usually are not off Windows).
QFont labelFont(const QString &family, double pointSize, bool bold);

// Captions shrink no further than this, so they stay legible.
inline constexpr double kSmallestCaptionPointSize = 5.0;

// The font, a quarter point smaller at a time, until `fits` holds for it or
// it reaches the smallest size; a font that fits already comes back as it is.
QFont shrinkFontToFit(QFont font, const std::function<bool(const QFont &)> &fits,
                      double smallestPointSize = kSmallestCaptionPointSize);

// Shrinks the label's font until its caption, wrapped within the label's
// width, fits its box whole; a font that fits already is kept.
void fitFontToBox(QLabel *label);

// Shrinks the button's font until its caption fits on the button.
void fitFontToButton(QPushButton *button);

} // namespace rcx
