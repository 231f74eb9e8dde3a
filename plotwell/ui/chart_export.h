#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

class QCustomPlot;

namespace rcx::plotwell {

class ChartGrid;

// The chart's data for a spreadsheet, as RFC 4180 CSV: a heading row "Record"
// and the column labels, then one row per grid row, its label and its cells as
// charted; empty cells stay empty. Rows end in CR LF; a field holding a comma,
// a quote or a line break is quoted.
QByteArray gridAsCsv(const ChartGrid &grid);

enum class ImageFormat { Png, Pdf, Svg };

struct ImageFileType {
    ImageFormat format;
    QString suffix; // without the dot, in lower case
    QString filter; // for the save dialog
};
// The image types this build writes, PNG first: SVG only where Qt has its SVG
// generator (the Windows build has none).
const QList<ImageFileType> &chartImageTypes();
QStringList chartImageFilters();

// By the file's suffix, in any case: .pdf and .svg (where written) are drawn as
// vectors, anything else is a PNG.
ImageFormat imageFormatFor(const QString &path);

// The chart as a bitmap at its size on screen times the ratio, so that a
// high-density screen's image keeps every device pixel.
QImage chartBitmap(QCustomPlot &plot, double devicePixelRatio);

// Writes the chart to the file, replacing it whole or leaving it as it was;
// empty on success, otherwise the system's reason.
QString writeChartImage(QCustomPlot &plot, const QString &path, ImageFormat format, double devicePixelRatio);
// Writes the bytes to the file, replacing it whole or leaving it as it was;
// empty on success, otherwise the system's reason.
QString writeFileBytes(const QString &path, const QByteArray &bytes);

} // namespace rcx::plotwell
