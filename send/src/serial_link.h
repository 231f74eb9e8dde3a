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
