/*
 * Turns the entry's text into a number and the number into the nine-byte frame, stopping with an
 * empty packet when the text is refused.
 */
#include "message_packet.h"

#include <cstdint>

namespace rcx::send {
namespace {

constexpr char kFrameHeader[] = {'\x55', '\xFF', '\x00'};
constexpr std::uint8_t kMessageCommand = 0xF7;

} // namespace

std::optional<int> messageNumber(const QString &entry)
{
    int number = 0;
    for (const QChar c : entry) {
        // Only ASCII digits: QChar::isDigit() would take other scripts' digits too.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        number = number * 10 + (c.unicode() - u'0');
        // Checked at each digit, so number never passes 2559 and long input cannot overflow.
        if (number > kLargestMessage)
            return std::nullopt;
    }
    return number;
}

MessagePacket buildMessagePacket(const QString &entry)
{
    const std::optional<int> number = messageNumber(entry);
    if (!number)
        return {};
    const auto message = std::uint8_t(*number);
    // The sum keeps its low byte: F7 + 05 = FC, but F7 + FF = 1F6 becomes F6.
    const auto checksum = std::uint8_t(kMessageCommand + message);
    // The size is given because the header ends in a zero byte.
    QByteArray bytes(kFrameHeader, sizeof kFrameHeader);
    bytes += char(kMessageCommand);
    bytes += char(kMessageCommand ^ 0xFF);
    bytes += char(message);
    bytes += char(message ^ 0xFF);
    bytes += char(checksum);
    bytes += char(checksum ^ 0xFF);
    return {bytes};
}

} // namespace rcx::send
