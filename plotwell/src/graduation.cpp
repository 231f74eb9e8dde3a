#include "graduation.h"

#include "numeric.h"

#include <QLocale>

namespace rcx::plotwell {

std::optional<int> graduationSpacing(const QString &answer)
{
    bool ok = false;
    // The C locale, so that the point is the decimal separator whatever the desktop's language.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    const double value = c.toDouble(answer.trimmed(), &ok);
    if (!ok || !(value > 0))
        return std::nullopt;
    const auto rounded = roundToInt16(value);
    if (!rounded)
        return std::nullopt;
    return int(*rounded);
}

} // namespace rcx::plotwell
