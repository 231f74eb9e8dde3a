#pragma once

#include <QByteArray>
#include <QSerialPort>
#include <QString>

namespace rcx::send {

// What the link asks of the port every time it opens it. A baud rate of 0
// stands for a port never opened.
struct LineSettings {
    qint32 baudRate = 0;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    QSerialPort::FlowControl flowControl = QSerialPort::NoFlowControl;

    friend bool operator==(const LineSettings &a, const LineSettings &b)
    {
        return a.baudRate == b.baudRate && a.dataBits == b.dataBits && a.parity == b.parity &&
               a.stopBits == b.stopBits && a.flowControl == b.flowControl;
    }
    friend bool operator!=(const LineSettings &a, const LineSettings &b) { return !(a == b); }
};

// The RCX tower's line: 2400 baud, odd parity, 8 data bits, 1 stop bit. Flow
// control is not set; the port keeps its default, none.
inline const LineSettings kRcxLine{2400, QSerialPort::Data8, QSerialPort::OddParity, QSerialPort::OneStop,
                                   QSerialPort::NoFlowControl};

// Serial port 1 of the machine: /dev/ttyS0, or COM1 on Windows.
QString serialPortOne();

struct SendOutcome {
    bool ok = false;
    QString error; // for the person at the window: the device and the reason
};

// Sends packets over one serial device. The port is opened for each packet
// and closed again once every byte has left, so other programs may use it
// between sends and a packet never stays half in a buffer. A port that takes
// no data is given up after a few seconds; while send() waits, the caller's
// events other than user input (painting, timers) go on, and user input is
// held back until send() returns.
class SerialLink
{
public:
    explicit SerialLink(QString portName = serialPortOne());

    QString portName() const { return m_portName; }
    SendOutcome send(const QByteArray &packet);

    // Successful opens so far; the settings the link applied on the last one,
    // and what the terminal driver reported back for them while the port was
    // open (Unix only; the port restores its earlier settings on close). A
    // pseudo-terminal drops the parity flag, so its report shows no parity.
    int opens() const { return m_opens; }
    LineSettings lastApplied() const { return m_lastApplied; }
    LineSettings lastReportedByDriver() const { return m_lastReported; }

private:
    QString m_portName;
    int m_opens = 0;
    LineSettings m_lastApplied;
    LineSettings m_lastReported;
};

} // namespace rcx::send
