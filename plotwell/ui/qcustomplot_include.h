#pragma once

// The chart library's header still spells Qt's signals, slots and foreach in
// lower case, which this suite switches off; they are lent to it for the include only.
#ifdef QT_NO_KEYWORDS
#define signals Q_SIGNALS
#define slots Q_SLOTS
#define emit Q_EMIT
#endif
#ifdef QT_NO_FOREACH
// A declaration cannot stand in parentheses.
#define foreach(variable, container) for (variable : container) // NOLINT(bugprone-macro-parentheses)
#endif

#include <qcustomplot.h>

#ifdef QT_NO_KEYWORDS
#undef signals
#undef slots
#undef emit
#endif
#ifdef QT_NO_FOREACH
#undef foreach
#endif
