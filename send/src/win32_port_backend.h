#pragma once

#include "port_backend.h"

#include <QByteArray>

namespace rcx::send {

// The port through Windows' communications API: \\.\COM1 opened for this send
// alone, its line set with SetCommState, the bytes written in order, drained
// with FlushFileBuffers and the echo read with ReadFile's time-outs. Failures
// carry the system's own message (FormatMessage).
class Win32PortBackend final : public PortBackend
{
public:
    Win32PortBackend() = default;
    ~Win32PortBackend() override { close(); }
    Win32PortBackend(const Win32PortBackend &) = delete;
    Win32PortBackend &operator=(const Win32PortBackend &) = delete;

    bool open(const QString &portName, PortAccess access, const LineSettings &line) override;
    PortOpenError openError() const override { return m_openError; }
    LineSettings settings() const override;
    void purgeInput() override;
    bool write(char byte) override;
    bool waitUntilTaken(int timeoutMs) override;
    bool drain() override;
    bool readSome(QByteArray &into, qsizetype maxBytes, const QDeadlineTimer &deadline) override;
    QString errorString() const override { return m_errorString; }
    void close() override;

private:
    bool failWithSystemError();

    void *m_handle = nullptr; // the port's HANDLE; null when closed
    QByteArray m_unwritten;   // handed to write(), given to the system in waitUntilTaken()
    PortOpenError m_openError;
    QString m_errorString;
};

// The system's message for a Windows error code, without its final period and line end.
QString windowsErrorText(unsigned long code);

// The path CreateFile opens for a port name: \\.\COM1 for COM1, which also
// reaches COM10 and above; a path given whole stays as it is.
QString win32DevicePath(const QString &portName);

} // namespace rcx::send
