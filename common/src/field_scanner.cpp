/*
 * Cuts a byte stream into fields and judges each as a 16-bit integer while its characters arrive.
 * next() pulls bytes through nextByte(), which refills a chunk from the device, and passes a
 * field's characters to keep(), which feeds both the kept text and the parse. Line, comma and
 * carriage-return state carries over between calls, while the field and its verdict are reset at
 * each one.
 */
#include "field_scanner.h"

#include <QIODevice>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rcx {

namespace {

constexpr qint64 kChunkSize = 64 * 1024;
constexpr int kBeyondRange = 32769; // larger than any 16-bit magnitude

} // namespace

void Int16Parse::add(char c)
{
    if (m_notANumber)
        return;
    if ((c == '-' || c == '+') && m_signAllowed) {
        m_negative = c == '-';
        m_signAllowed = false;
        return;
    }
    m_signAllowed = false;
    if (c < '0' || c > '9') {
        m_notANumber = true;
        return;
    }
    m_digits = true;
    // The clamp bounds the product at 32768 * 10 + 9, so no run of digits overflows; 99999 ends as
    // 32769, out of range for either sign.
    if (m_magnitude < kBeyondRange)
        m_magnitude = std::min(m_magnitude * 10 + (c - '0'), kBeyondRange);
}

FieldVerdict Int16Parse::verdict() const
{
    if (m_notANumber || !m_digits)
        return FieldVerdict::NotANumber;
    // The negative side reaches one further: -32768 is a number, 32768 is not.
    if (m_magnitude > (m_negative ? 32768 : 32767))
        return FieldVerdict::OutOfRange;
    return FieldVerdict::Number;
}

FieldScanner::FieldScanner(QIODevice *device, qint64 byteLimit, qsizetype keptLength)
    : m_device(device), m_remaining(std::max<qint64>(0, byteLimit)), m_keptLength(keptLength)
{
}

FieldScanner::Step FieldScanner::next()
{
    m_field.clear();
    m_fieldLength = 0;
    m_parse = {};
    // Blanks after a character are only counted, and added once another character follows, so
    // trailing ones vanish while "1 2" stays one field that is no number.
    qint64 pendingBlanks = 0;
    if (m_insideField)
        skipRestOfField();
    for (;;) {
        const int c = nextByte();
        // A last field without a separator is still returned, and End comes with the next call; a
        // read error drops a partly read field.
        if (c < 0) {
            if (m_readError)
                return Step::ReadError;
            return m_fieldLength > 0 ? Step::Field : Step::End;
        }
        if (c != '\n')
            m_afterCarriageReturn = false;
        switch (c) {
        case ',':
            if (m_fieldLength > 0) {
                m_afterComma = true;
                return Step::Field;
            }
            // "5,,6" gives 5, an empty field and 6; the flag stays set, so a third comma would
            // give another empty field.
            if (m_afterComma) {
                m_fieldLine = m_line;
                return Step::EmptyField;
            }
            m_afterComma = true;
            continue;
        case '\r':
        case '\n':
            // CR LF counts as one line even when the pair is split between two calls or two
            // chunks.
            if (c == '\r' || !m_afterCarriageReturn)
                ++m_line;
            m_afterCarriageReturn = c == '\r';
            m_afterComma = false;
            if (m_fieldLength > 0)
                return Step::Field;
            continue;
        case ' ':
        case '\t':
            if (m_fieldLength > 0)
                ++pendingBlanks;
            continue;
        default:
            if (m_fieldLength == 0)
                m_fieldLine = m_line;
            for (; pendingBlanks > 0; --pendingBlanks)
                keep(' ');
            keep(char(c));
            // Past the kept text, a field that is no number already stays one
            // that is no number: the rest of it is not read unless the caller
            // asks for the next field. Leading zeros keep a number a number,
            // however many there are.
            if (fieldTruncated() && m_parse.verdict() != FieldVerdict::Number) {
                m_insideField = true;
                return Step::Field;
            }
        }
    }
}

// Everything up to the separator belongs to the field already returned; a
// comma after it is its separator, never the start of an empty field.
void FieldScanner::skipRestOfField()
{
    m_insideField = false;
    for (;;) {
        const int c = nextByte();
        if (c < 0)
            return;
        if (c == ',') {
            m_afterComma = true;
            return;
        }
        if (c == '\r' || c == '\n') {
            ++m_line;
            m_afterCarriageReturn = c == '\r';
            m_afterComma = false;
            return;
        }
    }
}

void FieldScanner::keep(char c)
{
    // The length counts on past the kept text, which is how fieldTruncated() learns of the cut.
    if (m_fieldLength++ < m_keptLength)
        m_field.append(c);
    m_parse.add(c);
}

int FieldScanner::nextByte()
{
    if (m_pos == m_chunk.size()) {
        const qint64 wanted = std::min(kChunkSize, m_remaining);
        if (wanted == 0)
            return -1;
        m_chunk.resize(qsizetype(wanted));
        const qint64 got = m_device->read(m_chunk.data(), wanted);
        if (got <= 0) {
            m_readError = got < 0;
            m_chunk.clear();
            m_pos = 0;
            return -1;
        }
        m_chunk.resize(qsizetype(got));
        m_remaining -= got;
        m_pos = 0;
        // Only the first chunk can hold the byte-order mark; if it holds nothing else, the call
        // repeats once to fetch the next.
        if (!m_started) {
            m_started = true;
            if (m_chunk.startsWith("\xEF\xBB\xBF"))
                m_pos = 3;
            if (m_pos == m_chunk.size())
                return nextByte();
        }
    }
    // The cast keeps bytes from 0x80 up from turning negative and passing for the end of input.
    return static_cast<unsigned char>(m_chunk[m_pos++]);
}

QString shownFieldText(const QByteArray &field, bool truncated, qsizetype shownLength)
{
    const QByteArrayView shown = QByteArrayView(field).first(std::min(field.size(), shownLength));
    QString text;
    text.reserve(shown.size() + 3);
    // Bytes are replaced one by one, so a two-byte UTF-8 character shows as two question marks.
    for (const char c : shown)
        text.append(c >= ' ' && c <= '~' ? QChar::fromLatin1(c) : QChar(u'?'));
    if (truncated || shown.size() < field.size())
        text.append(u"..."_s);
    return text;
}

} // namespace rcx
