/*
 * Finds serial devices by their names in the device folder, and for ttyS entries also by the port
 * type in the terminal class folder. serialDevices gets its names from devicesNamed, already
 * filtered and sorted, and asks hasSerialHardware about the ttyS ones alone. isUsbSerialDevice
 * judges by the file name and does not touch the device.
 */
#include "serial_devices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rcx::send {
namespace {

// The devices of one kind in number order: ttyUSB2 before ttyUSB10.
QStringList devicesNamed(const QString &folder, const QString &prefix)
{
    // System is needed for device nodes, which Qt does not count as plain files.
    QStringList names =
        QDir(folder).entryList({prefix + u'*'}, QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const QString &name) {
                                   // The whole rest must be a number: ttyS4 stays, while ttyS
                                   // alone or ttySAC0 (rest "AC0") goes.
                                   bool number = false;
                                   name.mid(prefix.size()).toUInt(&number);
                                   return !number;
                               }),
                names.end());
    std::sort(names.begin(), names.end(), [&](const QString &a, const QString &b) {
        // Each rest converts here, since the filter above removed the others.
        return a.mid(prefix.size()).toUInt() < b.mid(prefix.size()).toUInt();
    });
    return names;
}

// The port type the serial driver found behind a ttyS entry; 0 stands for none.
bool hasSerialHardware(const DeviceFolders &folders, const QString &name)
{
    QFile type(folders.ttyClass + u'/' + name + u"/type"_s);
    if (!type.open(QIODevice::ReadOnly))
        return false;
    bool number = false;
    const uint kind = type.readAll().trimmed().toUInt(&number);
    // Content that is no number counts as no hardware, just as a file that cannot be opened does.
    return number && kind != 0;
}

} // namespace

QStringList serialDevices(const DeviceFolders &folders)
{
    QStringList devices;
    for (const QString &name : devicesNamed(folders.dev, u"ttyS"_s)) {
        if (hasSerialHardware(folders, name))
            devices += folders.dev + u'/' + name;
    }
    for (const QString &prefix : {u"ttyUSB"_s, u"ttyACM"_s}) {
        for (const QString &name : devicesNamed(folders.dev, prefix))
            devices += folders.dev + u'/' + name;
    }
    return devices;
}

bool isUsbSerialDevice(const QString &device)
{
    const QString name = QFileInfo(device).fileName();
    return name.startsWith(u"ttyUSB"_s) || name.startsWith(u"ttyACM"_s);
}

} // namespace rcx::send
