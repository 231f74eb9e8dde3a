#include "label_font.h"

#include "qt_internals.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>

namespace rcx {

namespace {

bool installed(QStringView family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

// False for a bitmap face such as Windows' MS Sans Serif: it has a few fixed
// sizes, and every size asked for is drawn in the nearest of them.
bool scalesSmoothly(const QFont &font)
{
    const QFontInfo drawn(font);
    return QFontDatabase::isSmoothlyScalable(drawn.family(), drawn.styleName());
}

} // namespace

QFont scalableSansFont(double pointSize, bool bold)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
#ifdef Q_OS_WIN
    // Windows' own sans faces that draw every size, in the order they came with it.
    for (const QStringView family : {u"Microsoft Sans Serif", u"Tahoma", u"Segoe UI"}) {
        if (installed(family) && QFontDatabase::isSmoothlyScalable(family.toString())) {
            font = QFont(family.toString());
            break;
        }
    }
    // Outlines at every size: wine's Tahoma carries bitmaps for some sizes,
    // with gaps in their strokes.
    qt_internals::drawThroughDirectWrite(font);
#endif
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QFont labelFont(QStringView family, double pointSize, bool bold)
{
    if (!installed(family))
        return scalableSansFont(pointSize, bold);
    QFont font(family.toString());
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QFont scalableFont(QStringView family, double pointSize, bool bold)
{
    const QFont font = labelFont(family, pointSize, bold);
    return scalesSmoothly(font) ? font : scalableSansFont(pointSize, bold);
}

namespace {

bool fitsInside(const QLabel *label, const QFont &font)
{
    const QRectF box = label->contentsRect();
    const QFontMetricsF metrics(font);
    const QRectF needed = metrics.boundingRect(QRectF(0, 0, box.width(), 1e6),
                                               Qt::TextWordWrap | int(label->alignment()), label->text());
    if (needed.width() > box.width() + 0.5 || needed.height() > box.height() + 0.5)
        return false;
    // The measurement above breaks a word that is too long anywhere; a label
    // breaks only between words, so every word must fit a line on its own.
    const QStringList words = label->text().split(u' ', Qt::SkipEmptyParts);
    for (const QString &word : words) {
        if (metrics.horizontalAdvance(word) > box.width() + 0.5)
            return false;
    }
    return true;
}

} // namespace

QFont shrinkFontToFit(QFont font, const std::function<bool(const QFont &)> &fits, double smallestPointSize)
{
    if (fits(font))
        return font;
    // Smaller sizes of a bitmap face are drawn in the same fixed size: the
    // caption takes a face that does shrink.
    if (!scalesSmoothly(font))
        font = scalableSansFont(font.pointSizeF(), font.bold());
    while (!fits(font) && font.pointSizeF() > smallestPointSize)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    return font;
}

void fitFontToBox(QLabel *label)
{
    label->setFont(
        shrinkFontToFit(label->font(), [label](const QFont &font) { return fitsInside(label, font); }));
}

void fitFontToButton(QPushButton *button)
{
    // Room for the bevel and a little air on either side of the caption.
    constexpr int kMargin = 10;
    button->setFont(shrinkFontToFit(button->font(), [button](const QFont &font) {
        return QFontMetricsF(font).horizontalAdvance(button->text()) <= button->width() - kMargin;
    }));
}

} // namespace rcx
