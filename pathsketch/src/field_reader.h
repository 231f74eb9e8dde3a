#pragma once

#include <QByteArray>

class QIODevice;

namespace rcx::pathsketch {

// Splits a stream into fields separated by commas or line breaks, with the
// blanks around each field removed. Line breaks before a field are skipped, so
// blank lines and a comma at the end of a line separate nothing.
class FieldReader
{
public:
    // A field longer than this cannot be a 16-bit number; reading stops there
    // rather than following an endless field through the stream.
    static constexpr int kMaxFieldLength = 40;

    enum class Result {
        Field,    // field holds the next field
        End,      // the stream ended before another field
        TooLong,  // field holds the first kMaxFieldLength bytes of a longer field
        ReadError // the device failed
    };

    explicit FieldReader(QIODevice *device) : m_device(device) {}

    Result next(QByteArray &field);

private:
    enum class Next { Byte, End, Error };
    Next readByte(char &byte);

    QIODevice *m_device = nullptr;
};

} // namespace rcx::pathsketch
