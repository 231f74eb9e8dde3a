#include "serial_link.h"

#include "port_failure.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <termios.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace rcx::send {
namespace {

// Nine bytes take under 50 ms at 2400 baud; a port that has not taken them
// after this long is stuck.
constexpr int kWriteTimeoutMs = 3000;

LineSettings settingsOf(const QSerialPort &port)
{
    return {port.baudRate(), port.dataBits(), port.parity(), port.stopBits(), port.flowControl()};
}

// The device behind a port name: the name itself when it is a path, as
// the serial port component resolves it otherwise.
QString deviceLocation(const QString &portName)
{
#ifdef Q_OS_UNIX
    if (!portName.startsWith(u'/'))
        return u"/dev/"_s + portName;
#endif
    return portName;
}

// The line as the terminal driver holds it, read back from the open port.
LineSettings reportedByDriver(QSerialPort &port)
{
    LineSettings reported;
#ifdef Q_OS_UNIX
    termios line{};
    if (::tcgetattr(int(port.handle()), &line) != 0)
        return reported;
    static const QHash<speed_t, qint32> kBaudRates = {
        {B1200, 1200}, {B2400, 2400}, {B4800, 4800}, {B9600, 9600}, {B19200, 19200}, {B38400, 38400},
    };
    reported.baudRate = kBaudRates.value(::cfgetospeed(&line), -1);
    switch (line.c_cflag & CSIZE) {
    case CS5: reported.dataBits = QSerialPort::Data5; break;
    case CS6: reported.dataBits = QSerialPort::Data6; break;
    case CS7: reported.dataBits = QSerialPort::Data7; break;
    default: reported.dataBits = QSerialPort::Data8; break;
    }
    if (line.c_cflag & PARENB)
        reported.parity = line.c_cflag & PARODD ? QSerialPort::OddParity : QSerialPort::EvenParity;
    reported.stopBits = line.c_cflag & CSTOPB ? QSerialPort::TwoStop : QSerialPort::OneStop;
    reported.flowControl = line.c_cflag & CRTSCTS ? QSerialPort::HardwareControl
                           : line.c_iflag & IXON  ? QSerialPort::SoftwareControl
                                                  : QSerialPort::NoFlowControl;
#else
    Q_UNUSED(port);
#endif
    return reported;
}

// The port refuses read and write for a file we may read and write when
// another program holds it (its lock file or an exclusive open).
bool heldByAnotherProgram(const QString &device)
{
#ifdef Q_OS_UNIX
    return ::access(QFile::encodeName(device).constData(), R_OK | W_OK) == 0;
#else
    Q_UNUSED(device);
    return false;
#endif
}

// Whether the system's reason for a failed open is that the file is no
// terminal: it opened, but takes no line settings.
bool isNoTerminal(const QString &reason)
{
#ifdef Q_OS_UNIX
    return reason == qt_error_string(ENOTTY);
#else
    Q_UNUSED(reason);
    return false;
#endif
}

// Waits until the driver has put every byte on the line, not just taken it.
QString drain(QSerialPort &port)
{
#ifdef Q_OS_UNIX
    int result = 0;
    do {
        result = ::tcdrain(int(port.handle()));
    } while (result != 0 && errno == EINTR);
    if (result != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
#else
    Q_UNUSED(port);
#endif
    return {};
}

// Runs the loop until it is quit or the time is up. Events other than user
// input go on meanwhile, so the window keeps painting; user input waits until
// the send is over.
void runWithoutUserInput(QEventLoop &loop, int milliseconds)
{
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(milliseconds);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Waits, for a bounded time, until the port has taken every byte; false when
// it has not.
bool waitUntilWritten(QSerialPort &port)
{
    if (port.bytesToWrite() == 0)
        return true;
    QEventLoop loop;
    QObject::connect(&port, &QSerialPort::bytesWritten, &loop, [&] {
        if (port.bytesToWrite() == 0)
            loop.quit();
    });
    QObject::connect(&port, &QSerialPort::errorOccurred, &loop, [&](QSerialPort::SerialPortError error) {
        if (error != QSerialPort::NoError)
            loop.quit();
    });
    runWithoutUserInput(loop, kWriteTimeoutMs);
    return port.bytesToWrite() == 0 && port.error() == QSerialPort::NoError;
}

struct Echo {
    QByteArray bytes;        // what came back, up to the packet's length
    bool unreadable = false; // the read failed, so nothing can be said of the echo
};

// Reads back what the tower repeats of the packet until the deadline, or
// until the echo is complete or already differs from the packet.
Echo readEcho(QSerialPort &port, const QByteArray &packet, const QDeadlineTimer &deadline)
{
    Echo echo;
    const auto take = [&] {
        echo.bytes += port.read(packet.size() - echo.bytes.size());
        return echo.bytes.size() == packet.size() || !packet.startsWith(echo.bytes);
    };
    // What the driver holds already, read without waiting: a busy machine may
    // come here only at or after the deadline, with the echo long in.
    const auto takeArrived = [&] {
        while (!take() && port.waitForReadyRead(0)) {
        }
        return take();
    };
    if (takeArrived() || deadline.hasExpired())
        return echo;
    QEventLoop loop;
    QObject::connect(&port, &QSerialPort::readyRead, &loop, [&] {
        if (take())
            loop.quit();
    });
    // A look that finds nothing yet counts as a time-out, which is no failure of the read.
    QObject::connect(&port, &QSerialPort::errorOccurred, &loop, [&](QSerialPort::SerialPortError error) {
        if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError) {
            echo.unreadable = true;
            loop.quit();
        }
    });
    runWithoutUserInput(loop, int(deadline.remainingTime()));
    if (!echo.unreadable)
        takeArrived(); // bytes that came in with the deadline
    return echo;
}

} // namespace

QString serialPortOne()
{
#ifdef Q_OS_WIN
    return u"COM1"_s;
#else
    return u"/dev/ttyS0"_s;
#endif
}

SerialLink::SerialLink(QString portName) : m_portName(std::move(portName)) {}

SendOutcome SerialLink::send(const QByteArray &packet)
{
    QSerialPort port;
    port.setPortName(m_portName);
    port.setBaudRate(kRcxLine.baudRate);
    port.setParity(kRcxLine.parity);
    port.setDataBits(kRcxLine.dataBits);
    port.setStopBits(kRcxLine.stopBits);
    const QString device = deviceLocation(m_portName);

    // Read and write, for the echo; a device the user may only write to is
    // still sent to, without the echo.
    const bool readable = port.open(QIODevice::ReadWrite);
    if (!readable && !port.open(QIODevice::WriteOnly)) {
        OpenFailure failure;
        failure.error = port.error();
        failure.reason = port.errorString();
        failure.deviceInUse = failure.error == QSerialPort::PermissionError && heldByAnotherProgram(device);
        failure.notASerialLine = isNoTerminal(failure.reason);
        failure.ownerGroup = deviceOwnerGroup(device);
        failure.userName = currentUserName();
        return {Delivery::NotSent, openFailureMessage(device, failure), {}};
    }
    ++m_opens;
    m_lastApplied = settingsOf(port);
    m_lastReported = reportedByDriver(port);
    // Bytes from before this send (a late echo, line noise) are no echo of it.
    if (readable)
        port.clear(QSerialPort::Input);

    const auto failed = [&](const QString &reason) {
        port.close();
        return SendOutcome{
            Delivery::NotSent,
            u"The message could not be sent completely on the serial port %1: %2."_s.arg(device, reason),
            {}};
    };
    // One write per byte, in packet order, as the brick's tower expects them.
    for (const char byte : packet) {
        if (port.write(&byte, 1) != 1)
            return failed(port.errorString());
    }
    if (!waitUntilWritten(port))
        return failed(port.error() != QSerialPort::NoError
                          ? port.errorString()
                          : u"the port took no data for %1 seconds"_s.arg(kWriteTimeoutMs / 1000));
    // The driver has the packet: from now on the line time and the margin run.
    const QDeadlineTimer echoDeadline(kEchoWaitMs, Qt::PreciseTimer);
    const QString drainError = drain(port);
    if (!drainError.isEmpty())
        return failed(drainError);
    if (!readable) {
        port.close();
        return {Delivery::Unchecked, {}, {}};
    }
    const Echo echo = readEcho(port, packet, echoDeadline);
    port.close();
    if (echo.unreadable)
        return {Delivery::Unchecked, {}, echo.bytes};
    if (echo.bytes == packet)
        return {Delivery::Echoed, {}, echo.bytes};
    if (echo.bytes.isEmpty()) {
        return {
            Delivery::NoEcho,
            u"No infrared tower answered on %1: the message was written to the port, but nothing echoed it "
            "back. Check that the tower is plugged in and switched on, and that its battery is good."_s.arg(
                device),
            {}};
    }
    return {
        Delivery::WrongEcho,
        u"The infrared tower on %1 echoed the message wrongly: strong light or another transmitter nearby "
        "may disturb it."_s.arg(device),
        echo.bytes};
}

} // namespace rcx::send
