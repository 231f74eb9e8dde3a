#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace rcx::send {

// The RCX message frame: header 55 FF 00, the message command F7 and its
// complement, the message number and its complement, the checksum and its
// complement.
inline constexpr int kMessagePacketSize = 9;
inline constexpr int kLargestMessage = 255;

// The message number an entry stands for: an empty entry is 0, otherwise the
// entry must be a whole number from 0 to 255 written in ASCII digits (leading
// zeros allowed). Anything else (a sign, a point, a blank, a letter, a number
// above 255) stands for no message.
std::optional<int> messageNumber(const QString &entry);

struct MessagePacket {
    QByteArray bytes; // the nine bytes in sending order; empty when refused
    bool ok() const { return !bytes.isEmpty(); }
};

// The packet for the entry's text, or none (empty bytes) for an entry that is
// no message number: such an entry is refused before anything reaches the
// line, never sent as some other number.
MessagePacket buildMessagePacket(const QString &entry);

} // namespace rcx::send
