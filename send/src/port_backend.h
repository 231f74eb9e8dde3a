#pragma once

#include "port_lock.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <memory>

namespace rcx::send {

// The interface is the platform's own words only (no serial port component's
// types), so that a backend can be written straight on the system's API.

enum class Parity { None, Odd, Even };
enum class FlowControl { None, Hardware, Software };

// What the link asks of the port every time it opens it. A baud rate of 0
// stands for a port never opened.
struct LineSettings {
    qint32 baudRate = 0;
    int dataBits = 8;
    Parity parity = Parity::None;
    int stopBits = 1;
    FlowControl flowControl = FlowControl::None;

    friend bool operator==(const LineSettings &a, const LineSettings &b)
    {
        return a.baudRate == b.baudRate && a.dataBits == b.dataBits && a.parity == b.parity &&
               a.stopBits == b.stopBits && a.flowControl == b.flowControl;
    }
    friend bool operator!=(const LineSettings &a, const LineSettings &b) { return !(a == b); }
};

enum class PortAccess { ReadWrite, WriteOnly };

// What kind of refusal a failed open was.
enum class OpenErrorKind {
    None,
    NotFound,   // no such device
    Permission, // the user may not open it, or another program holds it
    Other,
};

// Why the port would not open, in the system's terms.
struct PortOpenError {
    OpenErrorKind kind = OpenErrorKind::None;
    QString reason;     // the system's words
    int systemCode = 0; // errno on Unix, GetLastError() on Windows; 0 when not known
    QString lockFile;   // when another program holds the port's lock file: that file
    PortLock lock;      // what was found at the lock file's place, when that refused the port
};

// The serial port as the send sequence drives it: one implementation per
// platform, each in a file of its own, the one for the build chosen by CMake.
// A backend opens one port at a time; after close() it may open again.
class PortBackend
{
public:
    virtual ~PortBackend() = default;

    // Opens the port at these line settings, without flow control. False when
    // it cannot, with openError() telling why.
    virtual bool open(const QString &portName, PortAccess access, const LineSettings &line) = 0;
    virtual PortOpenError openError() const = 0;
    // The line settings the open port holds.
    virtual LineSettings settings() const = 0;
    // Drops what was received before now.
    virtual void purgeInput() = 0;
    // Hands one byte to the port; false when the port refuses it.
    virtual bool write(char byte) = 0;
    // Waits, at most timeoutMs, until the port has taken every byte handed to
    // it. Events other than user input go on meanwhile.
    virtual bool waitUntilTaken(int timeoutMs) = 0;
    // Waits until the driver has put every byte on the line, not just taken it.
    virtual bool drain() = 0;
    // Appends to `into` up to maxBytes that have come in, waiting for the
    // first of them until the deadline (past it, takes only what is there).
    // Events other than user input go on meanwhile. False when the port
    // cannot be read, which is no failure to send.
    virtual bool readSome(QByteArray &into, qsizetype maxBytes, const QDeadlineTimer &deadline) = 0;
    // The system's words for the last failure of write(), waitUntilTaken() or
    // drain(); empty when waitUntilTaken() ran out of time without one.
    virtual QString errorString() const = 0;
    virtual void close() = 0;
};

// The backend of this platform.
std::unique_ptr<PortBackend> makePortBackend();

} // namespace rcx::send
