#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QPushButton;

namespace rcx {

// The named font, or the desktop's sans-serif font where the family is not
// installed (as "MS Sans Serif" and "Verdana" usually are not off Windows).
QFont labelFont(const QString &family, double pointSize, bool bold);

// Shrinks the label's font until its caption, wrapped within the label's
// width, fits its box whole; a font that fits already is kept.
void fitFontToBox(QLabel *label);

// Shrinks the button's font until its caption fits on the button.
void fitFontToButton(QPushButton *button);

} // namespace rcx
