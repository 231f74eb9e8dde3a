#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <memory>

namespace rcx::send {

// The line's framing, in the values Qt's serial port component gives them,
// which not every platform's build has.
enum class DataBits { Data5 = 5, Data6 = 6, Data7 = 7, Data8 = 8 };
enum class Parity { NoParity = 0, EvenParity = 2, OddParity = 3, SpaceParity = 4, MarkParity = 5 };
enum class StopBits { OneStop = 1, OneAndHalfStop = 3, TwoStop = 2 };
enum class FlowControl { NoFlowControl = 0, HardwareControl = 1, SoftwareControl = 2 };

// What the link asks of the port every time it opens it. A baud rate of 0
// stands for a port never opened.
struct LineSettings {
    qint32 baudRate = 0;
    DataBits dataBits = DataBits::Data8;
    Parity parity = Parity::NoParity;
    StopBits stopBits = StopBits::OneStop;
    FlowControl flowControl = FlowControl::NoFlowControl;

    friend bool operator==(const LineSettings &a, const LineSettings &b)
    {
        return a.baudRate == b.baudRate && a.dataBits == b.dataBits && a.parity == b.parity &&
               a.stopBits == b.stopBits && a.flowControl == b.flowControl;
    }
    friend bool operator!=(const LineSettings &a, const LineSettings &b) { return !(a == b); }
};

enum class PortAccess { ReadWrite, WriteOnly };

// Why the port would not open, by kind.
enum class PortError {
    NoError,
    DeviceNotFound, // no such port
    Permission,     // refused: no right to it, or (on Unix) another program's lock
    InUse,          // another program has it open (Windows, whose ports are exclusive)
    Other,
};

// Why the port would not open, in the system's terms.
struct PortOpenError {
    PortError kind = PortError::NoError;
    QString reason;     // the system's words
    int systemCode = 0; // errno on Unix, GetLastError() on Windows; 0 when not known
    QString lockFile;   // when another program holds the port's lock file: that file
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
