#include "qt_port_backend.h"

#include "port_lock.h"
#include "qt_core_internals.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <termios.h>
#endif

using namespace Qt::StringLiterals;

namespace rcx::send {
namespace {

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

QSerialPort::Parity toQt(Parity parity)
{
    switch (parity) {
    case Parity::Odd: return QSerialPort::OddParity;
    case Parity::Even: return QSerialPort::EvenParity;
    case Parity::None: break;
    }
    return QSerialPort::NoParity;
}

Parity fromQt(QSerialPort::Parity parity)
{
    switch (parity) {
    case QSerialPort::OddParity: return Parity::Odd;
    case QSerialPort::EvenParity: return Parity::Even;
    default: return Parity::None;
    }
}

QSerialPort::FlowControl toQt(FlowControl flow)
{
    switch (flow) {
    case FlowControl::Hardware: return QSerialPort::HardwareControl;
    case FlowControl::Software: return QSerialPort::SoftwareControl;
    case FlowControl::None: break;
    }
    return QSerialPort::NoFlowControl;
}

FlowControl fromQt(QSerialPort::FlowControl flow)
{
    switch (flow) {
    case QSerialPort::HardwareControl: return FlowControl::Hardware;
    case QSerialPort::SoftwareControl: return FlowControl::Software;
    default: return FlowControl::None;
    }
}

OpenErrorKind fromQt(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::NoError: return OpenErrorKind::None;
    case QSerialPort::DeviceNotFoundError: return OpenErrorKind::NotFound;
    case QSerialPort::PermissionError: return OpenErrorKind::Permission;
    default: return OpenErrorKind::Other;
    }
}

} // namespace

std::unique_ptr<PortBackend> makePortBackend()
{
    return std::make_unique<QtPortBackend>();
}

bool QtPortBackend::open(const QString &portName, PortAccess access, const LineSettings &line)
{
    m_port = std::make_unique<QSerialPort>();
    m_port->setPortName(portName);
    m_port->setBaudRate(line.baudRate);
    m_port->setParity(toQt(line.parity));
    m_port->setDataBits(QSerialPort::DataBits(line.dataBits));
    m_port->setStopBits(line.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    m_port->setFlowControl(toQt(line.flowControl));
    m_openError = {};
    m_errorString.clear();
    // The lock file is judged here, before Qt's serial port looks at it: Qt
    // takes another program's lock for stale when it names no program or
    // another one than this, and would break it; and it reads whatever
    // stands there whole, waiting on a FIFO for good.
    const PortLock lock = clearPortLock(portName, m_lockFolders);
    if (lock.refusesPort()) {
        m_openError = {OpenErrorKind::Permission, u"the port is locked"_s, 0, lock.file, lock};
        m_port.reset();
        return false;
    }
    if (m_port->open(access == PortAccess::ReadWrite ? QIODevice::ReadWrite : QIODevice::WriteOnly))
        return true;
    m_openError.kind = fromQt(m_port->error());
    m_openError.reason = m_port->errorString();
    m_openError.systemCode = qt_internals::serialPortOpenErrorCode(m_openError.reason);
    if (m_openError.kind == OpenErrorKind::Permission && m_openError.systemCode == 0) {
        const QString lockFile = serialLockFile(m_port->portName(), m_lockFolders);
        if (QFile::exists(lockFile))
            m_openError.lockFile = lockFile;
    }
    m_port.reset();
    return false;
}

LineSettings QtPortBackend::settings() const
{
    return {m_port->baudRate(), int(m_port->dataBits()), fromQt(m_port->parity()),
            m_port->stopBits() == QSerialPort::TwoStop ? 2 : 1, fromQt(m_port->flowControl())};
}

void QtPortBackend::purgeInput()
{
    m_port->clear(QSerialPort::Input);
}

bool QtPortBackend::write(char byte)
{
    if (m_port->write(&byte, 1) == 1)
        return true;
    m_errorString = m_port->errorString();
    return false;
}

bool QtPortBackend::waitUntilTaken(int timeoutMs)
{
    QSerialPort &port = *m_port;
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
    runWithoutUserInput(loop, timeoutMs);
    if (port.bytesToWrite() == 0 && port.error() == QSerialPort::NoError)
        return true;
    m_errorString = port.error() != QSerialPort::NoError ? port.errorString() : QString();
    return false;
}

bool QtPortBackend::drain()
{
#ifdef Q_OS_UNIX
    int result = 0;
    do {
        result = ::tcdrain(int(m_port->handle()));
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        m_errorString = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
#endif
    return true;
}

bool QtPortBackend::readSome(QByteArray &into, qsizetype maxBytes, const QDeadlineTimer &deadline)
{
    QSerialPort &port = *m_port;
    const qsizetype before = into.size();
    // What the driver holds already, taken without waiting: a busy machine may
    // come here only at or after the deadline, with the bytes long in.
    const auto takeArrived = [&] {
        into += port.read(maxBytes);
        while (into.size() == before && port.waitForReadyRead(0))
            into += port.read(maxBytes);
        return into.size() > before;
    };
    if (takeArrived() || deadline.hasExpired())
        return true;
    bool unreadable = false;
    QEventLoop loop;
    QObject::connect(&port, &QSerialPort::readyRead, &loop, &QEventLoop::quit);
    // A look that finds nothing yet counts as a time-out, which is no failure of the read.
    QObject::connect(&port, &QSerialPort::errorOccurred, &loop, [&](QSerialPort::SerialPortError error) {
        if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError) {
            unreadable = true;
            loop.quit();
        }
    });
    runWithoutUserInput(loop, int(deadline.remainingTime()));
    if (unreadable)
        return false;
    takeArrived();
    return true;
}

void QtPortBackend::close()
{
    if (m_port)
        m_port->close();
    m_port.reset();
}

} // namespace rcx::send
