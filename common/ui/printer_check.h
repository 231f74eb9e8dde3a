#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace rcx {

// True where the print dialog always has somewhere to print: Qt's own dialog
// offers printing to a PDF file. Windows' dialog offers only the printers
// installed, and with none it does not even open.
#ifdef Q_OS_WIN
inline constexpr bool kPrintDialogOffersFile = false;
#else
inline constexpr bool kPrintDialogOffersFile = true;
#endif

// Before a window's print dialog: true when there is something to print to;
// otherwise the window shows noPrinterMessage (in its own words) and the
// print goes no further.
bool printerReady(QWidget *window, const QString &noPrinterMessage);

// Tests: while one lives, the check sees these printers in place of the system's.
class InstalledPrintersForTesting
{
public:
    explicit InstalledPrintersForTesting(const QStringList &printers);
    ~InstalledPrintersForTesting();
    InstalledPrintersForTesting(const InstalledPrintersForTesting &) = delete;
    InstalledPrintersForTesting &operator=(const InstalledPrintersForTesting &) = delete;
};

} // namespace rcx
