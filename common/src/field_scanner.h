#pragma once

#include "input_file.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class QIODevice;

namespace rcx {

// How a field reads as a decimal integer of 16 bits.
enum class FieldVerdict {
    Number,     // an optional sign and decimal digits, within -32768 to 32767
    NotANumber, // anything else, including a lone sign
    OutOfRange, // decimal digits whose value lies outside -32768 to 32767
};

// Judges a field one character at a time, by its value: leading zeros count
// for nothing, and a run of digits of any length never overflows.
class Int16Parse
{
public:
    void add(char c);
    FieldVerdict verdict() const;
    std::int16_t value() const { return std::int16_t(m_negative ? -m_magnitude : m_magnitude); }

private:
    bool m_signAllowed = true;
    bool m_negative = false;
    bool m_digits = false;
    bool m_notANumber = false;
    int m_magnitude = 0; // stops growing once past 32768: the value is out of range then
};

// How much of a field the scanner keeps for a message. A longer field may
// still be a number (leading zeros count for nothing), and is judged whole all
// the same; only its text is cut short.
inline constexpr qsizetype kKeptFieldLength = 40;

// Splits the text of the suite's input files into fields: decimal integers
// separated by commas or line breaks (LF, CR LF or CR alone). Blanks and tabs
// around a field, blank lines, a comma at the start or end of a line and a
// UTF-8 byte-order mark at the start are ignored; two commas with nothing but
// blanks between them make an empty field. The device is read in chunks, never
// beyond byteLimit bytes in all (a file is read up to its size when opened), and
// a field is kept only up to keptLength characters.
class FieldScanner
{
public:
    enum class Step { Field, EmptyField, End, ReadError };

    FieldScanner(QIODevice *device, qint64 byteLimit, qsizetype keptLength = kKeptFieldLength);

    Step next();

    // The field just returned: its first keptLength characters, whether it was
    // longer, the 1-based line it starts on, and its verdict and value.
    const QByteArray &field() const { return m_field; }
    bool fieldTruncated() const { return m_fieldLength > m_keptLength; }
    qint64 fieldLine() const { return m_fieldLine; }
    FieldVerdict verdict() const { return m_parse.verdict(); }
    std::int16_t value() const { return m_parse.value(); }

private:
    int nextByte();
    void keep(char c);
    void skipRestOfField();

    QIODevice *m_device;
    qint64 m_remaining;
    qsizetype m_keptLength;
    QByteArray m_chunk;
    qsizetype m_pos = 0;
    bool m_started = false;
    bool m_readError = false;
    QByteArray m_field;
    qint64 m_fieldLength = 0;
    Int16Parse m_parse;
    qint64 m_line = 1;
    qint64 m_fieldLine = 1;
    bool m_afterCarriageReturn = false;
    bool m_afterComma = false;
    // A field returned before its end (an over-long one that is no number):
    // the next call passes over the rest of it first.
    bool m_insideField = false;
};

// A field as the person at the window should see it in a message: its first
// shownLength bytes, printable ASCII as it stands, every other byte (control
// characters, bytes of another code page) as "?", and "..." after a field that
// was cut short.
QString shownFieldText(const QByteArray &field, bool truncated, qsizetype shownLength = kKeptFieldLength);

} // namespace rcx
