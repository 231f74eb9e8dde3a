#pragma once

#include <QFont>
#include <QString>
#include <QStringView>

#include <functional>

class QLabel;
class QPushButton;

namespace rcx {

// The font the windows' captions are designed in, unless a style names another.
inline constexpr QStringView kFormFontFamily = u"MS Sans Serif";
inline constexpr double kFormFontPointSize = 8.25;

// How a label shows its caption. Each field is set by name, from the form's
// usual style: LabelStyle{}.withAlignment(Qt::AlignHCenter).withBold().
struct LabelStyle {
    Qt::Alignment alignment = Qt::AlignLeft;
    bool singleBorder = false;
    QStringView fontFamily = kFormFontFamily;
    double pointSize = kFormFontPointSize;
    bool bold = false;

    constexpr LabelStyle withAlignment(Qt::Alignment value) const
    {
        LabelStyle style = *this;
        style.alignment = value;
        return style;
    }
    constexpr LabelStyle withSingleBorder() const
    {
        LabelStyle style = *this;
        style.singleBorder = true;
        return style;
    }
    constexpr LabelStyle withFont(QStringView family, double size) const
    {
        LabelStyle style = *this;
        style.fontFamily = family;
        style.pointSize = size;
        return style;
    }
    constexpr LabelStyle withPointSize(double size) const { return withFont(fontFamily, size); }
    constexpr LabelStyle withBold() const
    {
        LabelStyle style = *this;
        style.bold = true;
        return style;
    }
};

// A sans-serif face the system has that draws every size: on Windows the
// first of Microsoft Sans Serif, Tahoma and Segoe UI that is installed,
// elsewhere (or without them) the desktop's own font.
QFont scalableSansFont(double pointSize, bool bold);

// The named font, or scalableSansFont() where the family is not installed
// (as "MS Sans Serif" and "Verdana" usually are not off Windows, nor Verdana
// under wine).
QFont labelFont(QStringView family, double pointSize, bool bold);

// The named font where it draws every size, else scalableSansFont(): for
// text that is drawn at any scale, such as a chart that is also saved as a
// PDF drawing and printed, where a bitmap face's fixed sizes would come out
// as enlarged pixels.
QFont scalableFont(QStringView family, double pointSize, bool bold);

// Captions shrink no further than this, so they stay legible.
inline constexpr double kSmallestCaptionPointSize = 5.0;

// The font, a quarter point smaller at a time, until `fits` holds for it or
// it reaches the smallest size; a font that fits already comes back as it is.
// A bitmap face (fixed sizes only) that does not fit gives way to
// scalableSansFont() of its size first, which then shrinks.
QFont shrinkFontToFit(QFont font, const std::function<bool(const QFont &)> &fits,
                      double smallestPointSize = kSmallestCaptionPointSize);

// Whether the bold font draws heavier than its regular on a screen of that
// scale (device pixels to a logical one): not where a face's bold is bold
// only by name (wine's Tahoma Bold, above 12 pixels).
bool drawsBold(const QFont &font, qreal scale);

// Shrinks the label's font until its caption, wrapped within the label's
// width, fits its box whole; a font that fits already is kept. A bold font
// whose face does not draw it heavier has its caption struck twice, a pixel
// apart, as the system emboldens a face without a bold.
void fitFontToBox(QLabel *label);

// Shrinks the button's font until its caption fits on the button.
void fitFontToButton(QPushButton *button);

} // namespace rcx
