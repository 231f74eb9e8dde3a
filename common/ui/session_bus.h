#pragma once

namespace rcx {

// Qt's accessibility bridge and desktop services ask for the session bus.
// Where the session named none (a terminal over ssh, a cron job, a test run)
// and the user has no bus in the runtime folder, libdbus would start one of
// its own on X (dbus-launch's autolaunch): a dbus-daemon that outlives the
// program and a file below ~/.dbus/session-bus. Called before the application
// is made, once its runtime folder is settled, this names an address that
// reaches no bus instead, so that nothing is started and nothing written, as
// where no such launcher is installed. Its children inherit the address. A
// bus that is there is used as ever; on systems without session buses
// nothing changes.
void keepSessionBusUnstarted();

} // namespace rcx
