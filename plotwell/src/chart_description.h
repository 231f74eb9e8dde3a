#pragma once

#include <QString>
#include <QStringList>

namespace rcx::plotwell {

// What a screen reader says of the chart, which it cannot see: how many
// records it holds, the series shown by their legend names and how many are
// hidden, and that its menu (Shift+F10 or the Menu key) copies or saves the
// values themselves. The chart's sample content, shown until a log is
// charted, is told as such.
QString chartDescription(bool sample, int records, const QStringList &shownSeries, int hiddenSeries);

} // namespace rcx::plotwell
