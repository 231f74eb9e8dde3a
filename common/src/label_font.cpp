/*
 * Chooses fonts for captions and shrinks a label's font by measuring its wrapped text against the
 * label's contents rectangle.
 */
#include "label_font.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>

namespace rcx {

QFont labelFont(const QString &family, double pointSize, bool bold)
{
    QFont font = QFontDatabase::families().contains(family, Qt::CaseInsensitive)
                     ? QFont(family)
                     : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

namespace {

bool fitsInside(const QLabel *label, const QFont &font)
{
    const QRectF box = label->contentsRect();
    const QFontMetricsF metrics(font);
    // The height is practically unlimited, so only the width forces wrapping; a single word wider
    // than the box still shows up as too wide.
    const QRectF needed = metrics.boundingRect(QRectF(0, 0, box.width(), 1e6),
                                               Qt::TextWordWrap | int(label->alignment()), label->text());
    return needed.width() <= box.width() + 0.5 && needed.height() <= box.height() + 0.5;
}

} // namespace

void fitFontToBox(QLabel *label)
{
    constexpr double kSmallestPointSize = 5.0;
    QFont font = label->font();
    // At the smallest size the loop ends even if the text still overflows. A font set in pixels
    // has a point size of -1 and is left as it is.
    while (!fitsInside(label, font) && font.pointSizeF() > kSmallestPointSize)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    label->setFont(font);
}

} // namespace rcx
