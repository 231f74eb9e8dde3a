#include "message_packet.h"

#include "numeric.h"

#include <cmath>
#include <cstdint>

namespace rcx::send {
namespace {

constexpr char kFrameHeader[] = {'\x55', '\xFF', '\x00'};
constexpr std::uint8_t kMessageCommand = 0xF7;

// The remainder keeps the sign of the value; callers pass non-negative values only.
char lowByte(std::int32_t value)
{
    return char(std::uint8_t(value % 256));
}

QString refused(const QString &entry, const QString &why)
{
    return QStringLiteral("Nothing was sent: \"%1\" %2. The message number must be from 0 to 255.")
        .arg(entry, why);
}

} // namespace

MessagePacket buildMessagePacket(const QString &entry)
{
    const double value = numericPrefixValue(entry);
    if (std::nearbyint(value) < 0)
        return {{}, refused(entry, QStringLiteral("is negative"))};
    const std::optional<std::int32_t> number = roundToInt32(value);
    // The checksum is rounded from the unrounded value plus the command byte,
    // so it overflows a little before the number itself does.
    const std::optional<std::int32_t> sum = roundToInt32(value + kMessageCommand);
    if (!number || !sum)
        return {{}, refused(entry, QStringLiteral("is too large"))};

    const char message = lowByte(*number);
    const char checksum = lowByte(*sum);
    QByteArray bytes(kFrameHeader, sizeof kFrameHeader);
    bytes += char(kMessageCommand);
    bytes += char(kMessageCommand ^ 0xFF);
    bytes += message;
    bytes += char(message ^ '\xFF');
    bytes += checksum;
    bytes += char(checksum ^ '\xFF');
    return {bytes, {}};
}

} // namespace rcx::send
