/*
 * Writes the chart's grid out as text, walking the heading and then the rows in the same order for
 * both formats, which differ in separator, line ending and quoting.
 */
#include "grid_text.h"

#include "chart_grid.h"
#include "numeric.h"

using namespace Qt::StringLiterals;

namespace rcx::plotwell {

namespace {

void appendCsvField(QByteArray &csv, const QString &field)
{
    const QByteArray bytes = field.toUtf8();
    // Only a field that would break the row apart is quoted, with its own quotes doubled: 5" pipe
    // becomes "5"" pipe".
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\r') && !bytes.contains('\n')) {
        csv += bytes;
        return;
    }
    csv += '"';
    csv += QByteArray(bytes).replace('"', "\"\"");
    csv += '"';
}

} // namespace

QString gridAsTabSeparatedText(const ChartGrid &grid)
{
    QString text = u"Record"_s;
    for (int column = 1; column <= grid.columnCount(); ++column)
        text += u'\t' + grid.columnLabel(column);
    text += u'\n';
    for (int row = 1; row <= grid.rowCount(); ++row) {
        text += grid.rowLabel(row);
        for (int column = 1; column <= grid.columnCount(); ++column) {
            // The separator is written before the cell is looked at, so an empty cell still holds
            // its place and later values stay under their labels.
            text += u'\t';
            if (const auto value = grid.cell(row, column))
                text += decimalText(*value);
        }
        text += u'\n';
    }
    return text;
}

QByteArray gridAsCsv(const ChartGrid &grid)
{
    QByteArray csv = "Record";
    for (int column = 1; column <= grid.columnCount(); ++column) {
        csv += ',';
        appendCsvField(csv, grid.columnLabel(column));
    }
    csv += "\r\n";
    for (int row = 1; row <= grid.rowCount(); ++row) {
        // Row labels may hold commas or quotes as well, so they take the same route as the
        // headings.
        appendCsvField(csv, grid.rowLabel(row));
        for (int column = 1; column <= grid.columnCount(); ++column) {
            csv += ',';
            if (const auto value = grid.cell(row, column))
                csv += decimalText(*value).toLatin1();
        }
        csv += "\r\n";
    }
    return csv;
}

} // namespace rcx::plotwell
