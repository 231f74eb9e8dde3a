#include "session_bus.h"

#include <QByteArray>
#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <sys/stat.h>
#endif

namespace rcx {

namespace {

constexpr char kAddress[] = "DBUS_SESSION_BUS_ADDRESS";
// An address of no transport libdbus knows: a connection to it fails at once,
// and nothing is launched for it.
constexpr char kNoBus[] = "disabled:";

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
// The user's own bus that libdbus takes without an address: the socket "bus"
// in the runtime folder, as systemd's user session makes it.
bool hasRuntimeFolderBus()
{
    const QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
    if (!folder.startsWith('/'))
        return false;
    struct stat info = {};
    return ::stat(QByteArray(folder + "/bus").constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}
#endif

} // namespace

void keepSessionBusUnstarted()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (!qEnvironmentVariableIsEmpty(kAddress) || hasRuntimeFolderBus())
        return;
    qputenv(kAddress, kNoBus);
#endif
}

} // namespace rcx
