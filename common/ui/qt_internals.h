#pragma once

// Everything the windows rely on inside Qt beyond its public API, in one
// place: widget names, a private slot and a class name that Qt may change in
// any release. The logic libraries' part is in qt_core_internals.h.
// test_qt_internals checks each wherever it is expected (Qt's own print
// dialog on Linux, Windows' style in the Windows build) and fails there when
// one is gone.
#include "qt_core_internals.h"

class QAbstractAnimation;
class QComboBox;
class QDialog;
class QDialogButtonBox;
class QLineEdit;

namespace rcx::qt_internals {

// Whether QPrintDialog is Qt's own widget dialog, with the widgets below: on
// Unix systems other than macOS. Windows and macOS show the platform's dialog,
// which has none.
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
inline constexpr bool kOwnPrintDialog = true;
#else
inline constexpr bool kOwnPrintDialog = false;
#endif

// Qt's own print dialog's output file field, its list of printers ("Print to
// File (PDF)" the last entry) and its Print and Cancel buttons, found by the
// names Qt gives them; null in a dialog without them.
QLineEdit *printDialogFileField(QDialog &dialog);
QComboBox *printDialogPrinters(QDialog &dialog);
QDialogButtonBox *printDialogButtons(QDialog &dialog);

// Runs the check Qt's own print dialog makes behind Print, which accepts the
// dialog when every field passes: the output file opened for writing, a
// question before an existing one is replaced, the printer's conflicting
// options. False when the dialog has no such check.
bool runPrintDialogCheck(QDialog &dialog);

// Whether the animation is the endless pulse of a default button that
// Windows' own style ("windowsvista") runs as a child of the button.
bool isDefaultButtonPulse(const QAbstractAnimation &animation);

} // namespace rcx::qt_internals
