/*
 * Builds the table line by line in one string. The first column is the index k, so row 0 is the
 * start and row k belongs to record k.
 */
#include "points_text.h"

#include "numeric.h"

using namespace Qt::StringLiterals;

namespace rcx::pathsketch {

QString pointsAsTabSeparatedText(const QList<QPoint> &points)
{
    QString text = u"Point\tX (twips)\tY (twips)\n"_s;
    for (qsizetype k = 0; k < points.size(); ++k) {
        const QPoint &point = points.at(k);
        text += decimalText(k) + u'\t' + decimalText(point.x()) + u'\t' + decimalText(point.y()) + u'\n';
    }
    return text;
}

} // namespace rcx::pathsketch
