#pragma once

#include <QByteArray>
#include <QList>

// Every field of a text file of the suite, as a plain reading sees it: split at
// commas and line breaks, blanks around a field removed, empty fields dropped.
// The fuzz targets compare the readers with it.
inline QList<QByteArray> plainFields(const QByteArray &text)
{
    QList<QByteArray> fields;
    QByteArray current;
    auto flush = [&] {
        const QByteArray trimmed = current.trimmed();
        if (!trimmed.isEmpty())
            fields.append(trimmed);
        current.clear();
    };
    for (char c : text) {
        if (c == ',' || c == '\n' || c == '\r')
            flush();
        else
            current.append(c);
    }
    flush();
    return fields;
}
