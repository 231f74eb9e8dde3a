#include "serial_link.h"

#include "port_failure.h"

using namespace Qt::StringLiterals;

namespace rcx::send {
namespace {

// Nine bytes take under 50 ms at 2400 baud; a port that has not taken them
// after this long is stuck.
constexpr int kWriteTimeoutMs = 3000;

// Where the message number stands in the packet.
constexpr qsizetype kMessageByte = 5;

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

} // namespace

QString serialPortOne()
{
#ifdef Q_OS_WIN
    return u"COM1"_s;
#else
    return u"/dev/ttyS0"_s;
#endif
}

SerialLink::SerialLink(QString portName, DeviceFolders folders, std::unique_ptr<PortBackend> backend)
    : m_portName(std::move(portName)), m_folders(std::move(folders)), m_port(std::move(backend))
{
}

SendOutcome SerialLink::send(const QByteArray &packet)
{
    const QString device = deviceLocation(m_portName);
    // Read and write, for the echo; a device the user may only write to is
    // still sent to, without the echo.
    const bool readable = m_port->open(m_portName, PortAccess::ReadWrite, kRcxLine);
    if (!readable && !m_port->open(m_portName, PortAccess::WriteOnly, kRcxLine))
        return {Delivery::NotSent,
                openFailureMessage(device, diagnoseOpenFailure(device, m_port->openError(), m_folders)),
                {}};
    ++m_opens;
    m_lastApplied = m_port->settings();
    // Bytes from before this send (a late echo, line noise) are no echo of it.
    if (readable)
        m_port->purgeInput();

    const auto failed = [&](const QString &reason) {
        m_port->close();
        return SendOutcome{Delivery::NotSent, writeFailureMessage(device, reason), {}};
    };
    if (!writePacket(packet))
        return failed(m_port->errorString().isEmpty() ? writeTimeoutReason(kWriteTimeoutMs)
                                                      : m_port->errorString());
    // The driver has the packet: from now on the line time and the margin run.
    const QDeadlineTimer echoDeadline(kEchoWaitMs, Qt::PreciseTimer);
    if (!m_port->drain())
        return failed(m_port->errorString());
    if (!readable) {
        m_port->close();
        return {Delivery::Unchecked, {}, {}};
    }
    const Echo echo = readEcho(packet, echoDeadline);
    m_port->close();
    return judgeEcho(device, packet, echo);
}

bool SerialLink::writePacket(const QByteArray &packet)
{
    // One write per byte, in packet order, as the brick's tower expects them.
    for (const char byte : packet) {
        if (!m_port->write(byte))
            return false;
    }
    return m_port->waitUntilTaken(kWriteTimeoutMs);
}

// Reads back what the tower repeats of the packet until the deadline, or
// until the echo is complete or already differs from the packet.
SerialLink::Echo SerialLink::readEcho(const QByteArray &packet, const QDeadlineTimer &deadline)
{
    Echo echo;
    for (;;) {
        const bool lastLook = deadline.hasExpired();
        if (!m_port->readSome(echo.bytes, packet.size() - echo.bytes.size(), deadline)) {
            echo.unreadable = true;
            return echo;
        }
        if (echo.bytes.size() == packet.size() || !packet.startsWith(echo.bytes) || lastLook)
            return echo;
    }
}

SendOutcome SerialLink::judgeEcho(const QString &device, const QByteArray &packet, const Echo &echo) const
{
    // The warnings name the message number, which the packet carries.
    const int message = packet.size() > kMessageByte ? quint8(packet.at(kMessageByte)) : 0;
    if (echo.unreadable)
        return {Delivery::Unchecked, {}, echo.bytes};
    if (echo.bytes == packet)
        return {Delivery::Echoed, {}, echo.bytes};
    if (echo.bytes.isEmpty())
        return {Delivery::NoEcho, noEchoMessage(device, message), {}};
    if (packet.startsWith(echo.bytes))
        return {Delivery::ShortEcho,
                shortEchoMessage(device, message, echo.bytes.size(), packet.size(), kEchoWaitMs), echo.bytes};
    return {Delivery::WrongEcho, wrongEchoMessage(device, message), echo.bytes};
}

} // namespace rcx::send
