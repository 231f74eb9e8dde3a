#pragma once

#include "port_backend.h"
#include "serial_devices.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace rcx::send {

// The RCX tower's line: 2400 baud, odd parity, 8 data bits, 1 stop bit. Flow
// control is none.
inline constexpr LineSettings kRcxLine{2400, 8, Parity::Odd, 1, FlowControl::None};

// How long the link waits for the tower's echo once the port has taken the
// packet. The nine bytes take 41 ms on the line at 2400 baud (11 bits each),
// and the tower repeats each byte as it sends it, so the whole echo is in
// after the line time; the rest is margin for a USB adapter's buffering and a
// busy machine, short enough that a send without a tower still feels quick.
inline constexpr int kEchoWaitMs = 200;

// Serial port 1 of the machine: /dev/ttyS0, or COM1 on Windows.
QString serialPortOne();

// What became of a packet. A serial infrared tower repeats every byte it
// transmits, since its receiver sees its own light; that echo tells a tower
// that sent the packet from a port with nothing listening.
enum class Delivery {
    NotSent,   // the port could not be opened, or did not take every byte
    Echoed,    // written, and the tower repeated it byte for byte
    Unchecked, // written; the port could not be read back, so there is no echo to judge
    NoEcho,    // written, but nothing came back: no tower, or one that does not echo
    WrongEcho, // written, but what came back differs: the light was disturbed
    ShortEcho, // written, but only a correct start of it came back in time
};

struct SendOutcome {
    Delivery delivery = Delivery::NotSent;
    QString message; // for the person at the window, naming the device; empty when all went well
    QByteArray echo; // what came back within the wait

    // Whether the packet left the port (a warning may still be due).
    bool written() const { return delivery != Delivery::NotSent; }
    // Whether there is nothing to tell the person at the window.
    bool ok() const { return delivery == Delivery::Echoed || delivery == Delivery::Unchecked; }
};

// Sends a packet on a serial port: opens the port, writes the packet, waits
// until it is on the line, reads back the tower's echo and closes the port
// again, so that every send starts from a port set up afresh.
class SerialLink
{
public:
    // The folders are where the link looks for the machine's other serial
    // devices when the port cannot be opened.
    explicit SerialLink(QString portName = serialPortOne(), DeviceFolders folders = {},
                        std::unique_ptr<PortBackend> backend = makePortBackend());

    QString portName() const { return m_portName; }
    SendOutcome send(const QByteArray &packet);

    // Successful opens so far, and the settings the port held on the last one.
    int opens() const { return m_opens; }
    LineSettings lastApplied() const { return m_lastApplied; }

private:
    struct Echo {
        QByteArray bytes;        // what came back, up to the packet's length
        bool unreadable = false; // the read failed, so nothing can be said of the echo
    };

    bool writePacket(const QByteArray &packet);
    Echo readEcho(const QByteArray &packet, const QDeadlineTimer &deadline);
    SendOutcome judgeEcho(const QString &device, const QByteArray &packet, const Echo &echo) const;

    QString m_portName;
    DeviceFolders m_folders;
    std::unique_ptr<PortBackend> m_port;
    int m_opens = 0;
    LineSettings m_lastApplied;
};

} // namespace rcx::send
