#pragma once

#include <QString>
#include <QStringList>

namespace rcx::send {

// Where the system shows its devices; tests give folders of their own.
struct DeviceFolders {
    QString dev = QString::fromLatin1("/dev");
    QString ttyClass = QString::fromLatin1("/sys/class/tty"); // one folder per terminal, as sysfs has it
};

// The serial devices a tower could be on: /dev/ttyS* with a serial port
// behind them (the system lists a few of those entries whether or not the
// machine has the hardware), then USB serial adapters (/dev/ttyUSB*) and USB
// modems (/dev/ttyACM*), each in number order.
QStringList serialDevices(const DeviceFolders &folders);

// Whether the device is a USB serial adapter or modem, which can stand in
// for serial port 1.
bool isUsbSerialDevice(const QString &device);

} // namespace rcx::send
