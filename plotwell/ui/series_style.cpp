#include "series_style.h"

namespace rcx::plotwell {

QColor seriesColor(int index)
{
    static const QColor kPalette[] = {
        QColor(31, 119, 180),  QColor(214, 39, 40),  QColor(44, 160, 44), QColor(255, 127, 14),
        QColor(148, 103, 189), QColor(23, 190, 207), QColor(140, 86, 75), QColor(227, 119, 194),
        QColor(127, 127, 127), QColor(188, 189, 34),
    };
    const QColor base = kPalette[index % 10];
    switch (index / 10 % 4) {
    case 1: return base.darker(150);
    case 2: return base.lighter(130);
    case 3: return base.darker(220);
    default: return base;
    }
}

} // namespace rcx::plotwell
