#include "chart_export.h"

#include "chart_grid.h"
#include "numeric.h"
#include "qcustomplot_include.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

using namespace Qt::StringLiterals;

namespace rcx::plotwell {

namespace {

const QString kDocumentTitle = u"Datalog elements"_s;

void appendCsvField(QByteArray &csv, const QString &field)
{
    const QByteArray bytes = field.toUtf8();
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\r') && !bytes.contains('\n')) {
        csv += bytes;
        return;
    }
    csv += '"';
    csv += QByteArray(bytes).replace('"', "\"\"");
    csv += '"';
}

// Vector output draws the chart at its on-screen size in points, one point a pixel.
bool paintVectors(QCustomPlot &plot, QPaintDevice &device)
{
    QCPPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setMode(QCPPainter::pmVectorized);
    plot.toPainter(&painter, plot.width(), plot.height());
    return painter.end();
}

// Draws into the open file; false with the device's reason when it failed.
bool drawInto(QCustomPlot &plot, QSaveFile &file, ImageFormat format, double devicePixelRatio, QString &error)
{
    const QSize size(plot.width(), plot.height());
    switch (format) {
    case ImageFormat::Pdf: {
        QPdfWriter pdf(&file);
        pdf.setTitle(kDocumentTitle);
        pdf.setCreator(u"Plotwell"_s);
        pdf.setResolution(72);
        pdf.setPageSize(QPageSize(QSizeF(size), QPageSize::Point, QString(), QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (!paintVectors(plot, pdf)) {
            error = file.errorString();
            return false;
        }
        break;
    }
    case ImageFormat::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setTitle(kDocumentTitle);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        if (!paintVectors(plot, svg)) {
            error = file.errorString();
            return false;
        }
        break;
    }
    case ImageFormat::Png: {
        QImageWriter writer(&file, "png");
        if (!writer.write(chartBitmap(plot, devicePixelRatio))) {
            error = writer.errorString();
            return false;
        }
        break;
    }
    }
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

QByteArray gridAsCsv(const ChartGrid &grid)
{
    QByteArray csv = "Record";
    for (int column = 1; column <= grid.columnCount(); ++column) {
        csv += ',';
        appendCsvField(csv, grid.columnLabel(column));
    }
    csv += "\r\n";
    for (int row = 1; row <= grid.rowCount(); ++row) {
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

ImageFormat imageFormatFor(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(u"pdf"_s, Qt::CaseInsensitive) == 0)
        return ImageFormat::Pdf;
    if (suffix.compare(u"svg"_s, Qt::CaseInsensitive) == 0)
        return ImageFormat::Svg;
    return ImageFormat::Png;
}

QImage chartBitmap(QCustomPlot &plot, double devicePixelRatio)
{
    // Painted as the screen's buffer is, through a device of that density, so
    // that lines stay one device pixel thin instead of being scaled up with the texts.
    QImage image(QSize(plot.width(), plot.height()) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::white);
    QCPPainter painter;
    if (painter.begin(&image)) {
        plot.toPainter(&painter, plot.width(), plot.height());
        painter.end();
    }
    return image;
}

QString writeChartImage(QCustomPlot &plot, const QString &path, ImageFormat format, double devicePixelRatio)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    QString error;
    if (!drawInto(plot, file, format, devicePixelRatio, error)) {
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

QString writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace rcx::plotwell
