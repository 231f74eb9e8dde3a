#include "win32_port_backend.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <windows.h>

using namespace Qt::StringLiterals;

namespace rcx::send {
namespace {

// The longest the echo read blocks at once, so the window keeps painting
// while the link waits for the tower.
constexpr DWORD kReadSliceMs = 10;

HANDLE handleOf(void *handle)
{
    return static_cast<HANDLE>(handle);
}

BYTE parityOf(Parity parity)
{
    switch (parity) {
    case Parity::Odd: return ODDPARITY;
    case Parity::Even: return EVENPARITY;
    case Parity::None: break;
    }
    return NOPARITY;
}

Parity parityFrom(BYTE parity)
{
    switch (parity) {
    case ODDPARITY: return Parity::Odd;
    case EVENPARITY: return Parity::Even;
    default: return Parity::None;
    }
}

// The line as the link asks for it. No flow control of either kind: the
// tower takes bytes as they come. DTR and RTS are raised, as the Unix driver
// does on open.
void applyLine(DCB &dcb, const LineSettings &line)
{
    dcb.BaudRate = DWORD(line.baudRate);
    dcb.ByteSize = BYTE(line.dataBits);
    dcb.Parity = parityOf(line.parity);
    dcb.StopBits = line.stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = line.parity == Parity::None ? FALSE : TRUE;
    const bool hardware = line.flowControl == FlowControl::Hardware;
    const bool software = line.flowControl == FlowControl::Software;
    dcb.fOutxCtsFlow = hardware ? TRUE : FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = hardware ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    dcb.fOutX = software ? TRUE : FALSE;
    dcb.fInX = software ? TRUE : FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
}

OpenErrorKind openErrorOf(DWORD code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_UNIT:
    case ERROR_DEV_NOT_EXIST: return OpenErrorKind::NotFound;
    // A serial port is opened by one program at a time: this is another one holding it.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY: return OpenErrorKind::Permission;
    default: return OpenErrorKind::Other;
    }
}

} // namespace

std::unique_ptr<PortBackend> makePortBackend()
{
    return std::make_unique<Win32PortBackend>();
}

QString windowsErrorText(unsigned long code)
{
    wchar_t *buffer = nullptr;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                              FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, code, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    QString text = length ? QString::fromWCharArray(buffer, int(length)).trimmed() : QString();
    if (buffer)
        ::LocalFree(buffer);
    if (text.isEmpty())
        return u"Windows error %1"_s.arg(code);
    // The link's messages put their own period after the system's words.
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString win32DevicePath(const QString &portName)
{
    if (portName.startsWith(u"\\\\"_s))
        return portName;
    return u"\\\\.\\"_s + portName;
}

bool Win32PortBackend::open(const QString &portName, PortAccess access, const LineSettings &line)
{
    close();
    // Windows gives a port to one program for reading and writing alike, with
    // no rights of their own: once a read-write open failed, a write-only one
    // cannot do better, and the first reason is the one to tell.
    if (access == PortAccess::WriteOnly && m_openError.kind != OpenErrorKind::None)
        return false;
    m_openError = {};
    m_errorString.clear();
    const DWORD rights = access == PortAccess::ReadWrite ? GENERIC_READ | GENERIC_WRITE : GENERIC_WRITE;
    const std::wstring path = win32DevicePath(portName).toStdWString();
    const HANDLE handle = ::CreateFileW(path.c_str(), rights, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    const auto refuse = [&](DWORD code) {
        m_openError.kind = openErrorOf(code);
        m_openError.reason = windowsErrorText(code);
        m_openError.systemCode = int(code);
        return false;
    };
    if (handle == INVALID_HANDLE_VALUE)
        return refuse(::GetLastError());
    m_handle = handle;

    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    COMMTIMEOUTS timeouts{};
    if (!::GetCommState(handle, &dcb)) {
        const DWORD code = ::GetLastError();
        close();
        return refuse(code);
    }
    applyLine(dcb, line);
    if (!::SetCommState(handle, &dcb) || !::SetCommTimeouts(handle, &timeouts)) {
        const DWORD code = ::GetLastError();
        close();
        return refuse(code);
    }
    return true;
}

LineSettings Win32PortBackend::settings() const
{
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    if (!m_handle || !::GetCommState(handleOf(m_handle), &dcb))
        return {};
    LineSettings line;
    line.baudRate = qint32(dcb.BaudRate);
    line.dataBits = dcb.ByteSize;
    line.parity = parityFrom(dcb.Parity);
    line.stopBits = dcb.StopBits == TWOSTOPBITS ? 2 : 1;
    line.flowControl = dcb.fOutxCtsFlow ? FlowControl::Hardware
                       : dcb.fOutX      ? FlowControl::Software
                                        : FlowControl::None;
    return line;
}

void Win32PortBackend::purgeInput()
{
    ::PurgeComm(handleOf(m_handle), PURGE_RXCLEAR | PURGE_RXABORT);
}

bool Win32PortBackend::write(char byte)
{
    m_unwritten += byte;
    return true;
}

bool Win32PortBackend::waitUntilTaken(int timeoutMs)
{
    // One WriteFile per byte, in order; the events other than user input are
    // handled between them, and the whole is bounded by the time given.
    const QDeadlineTimer deadline(timeoutMs);
    while (!m_unwritten.isEmpty()) {
        COMMTIMEOUTS timeouts{};
        timeouts.WriteTotalTimeoutConstant = DWORD(qMax<qint64>(1, deadline.remainingTime()));
        if (!::SetCommTimeouts(handleOf(m_handle), &timeouts))
            return failWithSystemError();
        DWORD written = 0;
        if (!::WriteFile(handleOf(m_handle), m_unwritten.constData(), 1, &written, nullptr))
            return failWithSystemError();
        if (written == 1)
            m_unwritten.remove(0, 1);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!m_unwritten.isEmpty() && deadline.hasExpired()) {
            m_errorString.clear(); // no failure of the system's: the port took nothing in time
            return false;
        }
    }
    return true;
}

bool Win32PortBackend::drain()
{
    if (!::FlushFileBuffers(handleOf(m_handle)))
        return failWithSystemError();
    return true;
}

bool Win32PortBackend::readSome(QByteArray &into, qsizetype maxBytes, const QDeadlineTimer &deadline)
{
    QByteArray buffer(maxBytes, '\0');
    for (;;) {
        // MAXDWORD and MAXDWORD with a constant: ReadFile returns as soon as a
        // byte is in, or with none once the constant is up; a constant of 0
        // with the interval MAXDWORD takes what is there without waiting.
        const qint64 remaining = deadline.remainingTime();
        COMMTIMEOUTS timeouts{};
        timeouts.ReadIntervalTimeout = MAXDWORD;
        if (remaining > 0) {
            timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
            timeouts.ReadTotalTimeoutConstant = DWORD(qMin<qint64>(remaining, kReadSliceMs));
        }
        DWORD read = 0;
        if (!::SetCommTimeouts(handleOf(m_handle), &timeouts) ||
            !::ReadFile(handleOf(m_handle), buffer.data(), DWORD(maxBytes), &read, nullptr)) {
            failWithSystemError();
            return false;
        }
        if (read > 0) {
            into += buffer.left(qsizetype(read));
            return true;
        }
        if (remaining <= 0)
            return true;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void Win32PortBackend::close()
{
    if (m_handle) {
        // No read of ours may outlive the handle and keep the port held.
        ::PurgeComm(handleOf(m_handle), PURGE_RXABORT | PURGE_TXABORT);
        ::CloseHandle(handleOf(m_handle));
    }
    m_handle = nullptr;
    m_unwritten.clear();
}

bool Win32PortBackend::failWithSystemError()
{
    m_errorString = windowsErrorText(::GetLastError());
    return false;
}

} // namespace rcx::send
