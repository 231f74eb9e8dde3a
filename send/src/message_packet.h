#pragma once

#include <QByteArray>
#include <QString>

namespace rcx::send {

// The RCX message frame: header 55 FF 00, the message command F7 and its
// complement, the message number and its complement, the checksum and its
// complement.
inline constexpr int kMessagePacketSize = 9;

struct MessagePacket {
    QByteArray bytes; // the nine bytes in sending order; empty when refused
    QString refusal;  // why the entry cannot be sent; empty when it can
    bool ok() const { return refusal.isEmpty(); }
};

// The packet for the entry's text. The number is the text's numeric prefix
// value rounded half to even; from 256 up its remainder by 256 is sent (912
// sends 144). A negative number, or one that does not fit a 32-bit integer, is
// refused here, before anything reaches the line, so no frame is ever cut off.
MessagePacket buildMessagePacket(const QString &entry);

} // namespace rcx::send
