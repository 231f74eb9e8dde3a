#pragma once

#include "port_backend.h"
#include "port_lock.h"

#include <QSerialPort>

#include <memory>

namespace rcx::send {

// The port through Qt's serial port component, as on Linux. Each open makes a
// fresh QSerialPort, so nothing of one send carries over to the next.
class QtPortBackend final : public PortBackend
{
public:
    // The folders where the port's lock file is looked for; tests give their own.
    explicit QtPortBackend(QStringList lockFolders = serialLockFolders())
        : m_lockFolders(std::move(lockFolders))
    {
    }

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
    QStringList m_lockFolders;
    std::unique_ptr<QSerialPort> m_port;
    PortOpenError m_openError;
    QString m_errorString;
};

} // namespace rcx::send
