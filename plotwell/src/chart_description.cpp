/*
 * Builds the text in a fixed order: sample notice, record count, series shown, series hidden, menu
 * hint. Each part before the hint ends in a space, so the parts join without separators, and with
 * no hidden series that part is left out.
 */
#include "chart_description.h"

using namespace Qt::StringLiterals;

namespace rcx::plotwell {

QString chartDescription(bool sample, int records, const QStringList &shownSeries, int hiddenSeries)
{
    QString text = sample ? u"Sample content, no datalog charted: "_s : QString();
    text += records == 1 ? u"Chart of 1 record. "_s : u"Chart of %1 records. "_s.arg(records);
    if (shownSeries.isEmpty())
        text += u"No series shown. "_s;
    else
        text += u"Series shown: %1. "_s.arg(shownSeries.join(u", "_s));
    if (hiddenSeries == 1)
        text += u"1 series hidden. "_s;
    else if (hiddenSeries > 1)
        text += u"%1 series hidden. "_s.arg(hiddenSeries);
    text += u"Shift+F10 (the menu key) opens the chart menu, where \"Copy data\" puts the values on the "
            u"clipboard and \"Save data as CSV...\" saves them."_s;
    return text;
}

} // namespace rcx::plotwell
