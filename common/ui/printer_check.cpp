/*
 * Decides whether opening a print dialog makes sense, from the platform constant first and the
 * printer list second.
 */
#include "printer_check.h"

#include "toolkit.h"

#include <QPrinterInfo>

#include <optional>

namespace rcx {
namespace {

std::optional<QStringList> g_printersForTesting;

QStringList installedPrinters()
{
    // An empty list set by a test still counts as set, so it stands for a machine without
    // printers.
    return g_printersForTesting ? *g_printersForTesting : QPrinterInfo::availablePrinterNames();
}

} // namespace

bool printerReady(QWidget *window, const QString &noPrinterMessage)
{
    if (kPrintDialogOffersFile || !installedPrinters().isEmpty())
        return true;
    toolkit().showMessage(window, noPrinterMessage);
    return false;
}

InstalledPrintersForTesting::InstalledPrintersForTesting(const QStringList &printers)
{
    g_printersForTesting = printers;
}

InstalledPrintersForTesting::~InstalledPrintersForTesting()
{
    g_printersForTesting.reset();
}

} // namespace rcx
