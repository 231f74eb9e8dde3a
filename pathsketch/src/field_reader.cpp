#include "field_reader.h"

#include <QIODevice>

namespace rcx::pathsketch {
namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

} // namespace

FieldReader::Next FieldReader::readByte(char &byte)
{
    if (m_device->getChar(&byte))
        return Next::Byte;
    // getChar() fails both at the end and on a read error.
    return m_device->atEnd() ? Next::End : Next::Error;
}

FieldReader::Result FieldReader::next(QByteArray &field)
{
    field.clear();
    char c = 0;
    Next got = readByte(c);
    while (got == Next::Byte && (isBlank(c) || isLineBreak(c)))
        got = readByte(c);
    if (got == Next::End)
        return Result::End;
    if (got == Next::Error)
        return Result::ReadError;

    while (got == Next::Byte && c != ',' && !isLineBreak(c)) {
        if (field.size() == kMaxFieldLength)
            return Result::TooLong;
        field.append(c);
        got = readByte(c);
    }
    if (got == Next::Error)
        return Result::ReadError;
    // The comma or line break that ended the field is consumed; the blanks
    // before it are not part of the field.
    while (!field.isEmpty() && isBlank(field.back()))
        field.chop(1);
    return Result::Field;
}

} // namespace rcx::pathsketch
