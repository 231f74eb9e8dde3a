#pragma once

#include <QColor>

namespace rcx::plotwell {

// The colour of the series of this index (0-based): ten colours that are easy
// to tell apart, then the same hues darker and lighter for the rest of forty.
QColor seriesColor(int index);

} // namespace rcx::plotwell
