/*
 * Decides which file a save writes and in which format, and makes that file's bytes in memory from
 * a painter callback. A typed path first becomes a target carrying either a type or a refusal;
 * saving then finds the format for that type, runs the caller's render function and hands the
 * finished bytes to the file writer. Bitmaps, PDF pages and SVG drawings go through the same
 * callback, which is told the device, whether it is vector and the area to fill. Failures reach
 * the caller as a reason text, empty on success. The format and suffix lists are constant, so no
 * state passes between calls.
 */
#include "picture_formats.h"

#include "file_writer.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

#ifdef SUITE_HAS_SVG
#include <QSvgGenerator>
#endif

using namespace Qt::StringLiterals;

namespace rcx {

namespace {

// Suffixes people type for pictures, documents and data that no save of the
// suite writes: such a name is refused rather than given other bytes. Those
// the suite does write are among the refused where another type is offered.
const QStringList kForeignSuffixes{
    u"gif"_s,  u"tif"_s, u"tiff"_s, u"webp"_s, u"eps"_s,  u"ps"_s,  u"emf"_s, u"wmf"_s,  u"ico"_s, u"heic"_s,
    u"avif"_s, u"jp2"_s, u"xpm"_s,  u"ppm"_s,  u"svgz"_s, u"tsv"_s, u"xls"_s, u"xlsx"_s, u"ods"_s,
#ifndef SUITE_HAS_SVG
    u"svg"_s,
#endif
};

// True for "png" and "csv" as well, so saveTarget asks only after the offered types have had their
// chance to match.
bool isRefusedSuffix(const QString &suffix)
{
    return kForeignSuffixes.contains(suffix, Qt::CaseInsensitive) || pictureFormatWithSuffix(suffix) ||
           csvFileType().hasSuffix(suffix);
}

const char *imageWriterFormat(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Jpeg: return "jpeg";
    case PictureKind::Bmp: return "bmp";
    // PDF and SVG do not get here: renderPictureFile returns for them before any image is made.
    default: return "png";
    }
}

// Vector output draws the picture at its logical size in points, one point a pixel.
PictureFile renderPdf(const PicturePainter &paint, const QSize &size, const QString &title,
                      const QString &creator)
{
    // ExactMatch keeps the picture's own size; Qt's default fuzzy match would turn a 594 by 841
    // picture into an A4 page of 595 by 842 points.
    const QPageLayout page(QPageSize(QSizeF(size), QPageSize::Point, QString(), QPageSize::ExactMatch),
                           QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    return renderPdfPage(paint, page, 72, title, creator);
}

#ifdef SUITE_HAS_SVG
PictureFile renderSvg(const PicturePainter &paint, const QSize &size, const QString &title)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setTitle(title);
    svg.setSize(size);
    // A view box equal to the size maps the painter's units one to one onto the drawing.
    svg.setViewBox(QRect(QPoint(0, 0), size));
    if (!paint(svg, true, size))
        return {{}, u"The SVG drawing could not be drawn"_s};
    // The generator writes its output when the painter on it ends, so the callback must have ended
    // its painter before it returns.
    return {buffer.data(), {}};
}
#endif

PictureFile renderImageFile(PictureKind kind, const PicturePainter &paint, const QSize &pixels,
                            double devicePixelRatio)
{
    QImage image = renderBitmapOfPixels(paint, pixels, devicePixelRatio);
    if (image.isNull())
        return {{}, u"The image could not be drawn"_s};
    // JPEG and BMP hold no transparency: the picture's white stays white.
    if (kind != PictureKind::Png)
        image = image.convertToFormat(QImage::Format_RGB32);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, imageWriterFormat(kind));
    if (kind == PictureKind::Jpeg)
        writer.setQuality(95); // sharp enough for thin lines and small texts
    if (!writer.write(image))
        return {{}, writer.errorString()};
    return {buffer.data(), {}};
}

} // namespace

QString FileType::filter() const
{
    QStringList patterns;
    for (const QString &suffix : suffixes)
        patterns.append(u"*."_s + suffix);
    // The two-argument arg() fills both places in one pass, giving "JPEG image (*.jpg *.jpeg)".
    return u"%1 (%2)"_s.arg(name, patterns.join(u' '));
}

bool FileType::hasSuffix(const QString &suffix) const
{
    return suffixes.contains(suffix, Qt::CaseInsensitive);
}

const QList<PictureFormat> &pictureFormats()
{
    // Static because pictureFormatWithSuffix returns pointers into this list, which must stay
    // valid after the call.
    static const QList<PictureFormat> formats{
        {PictureKind::Png, {u"PNG image"_s, {u"png"_s}}},
        {PictureKind::Pdf, {u"PDF document"_s, {u"pdf"_s}}},
#ifdef SUITE_HAS_SVG
        {PictureKind::Svg, {u"SVG drawing"_s, {u"svg"_s}}},
#endif
        {PictureKind::Jpeg, {u"JPEG image"_s, {u"jpg"_s, u"jpeg"_s}}},
        {PictureKind::Bmp, {u"BMP image"_s, {u"bmp"_s}}},
    };
    return formats;
}

QList<FileType> pictureFileTypes()
{
    QList<FileType> types;
    for (const PictureFormat &format : pictureFormats())
        types.append(format.type);
    return types;
}

const FileType &csvFileType()
{
    static const FileType csv{u"CSV file"_s, {u"csv"_s}};
    return csv;
}

const PictureFormat *pictureFormatWithSuffix(const QString &suffix)
{
    for (const PictureFormat &format : pictureFormats())
        if (format.type.hasSuffix(suffix))
            return &format;
    return nullptr;
}

SaveTarget saveTarget(const QList<FileType> &offered, int chosen, const QString &path)
{
    SaveTarget target;
    // Every refusal carries its reason, so no caller can take a refused
    // target for a type to write.
    if (path.isEmpty()) {
        target.reason = u"no file was named"_s;
        return target;
    }
    // Checked before any use of offered[chosen]; an empty list fails here too, whatever the index.
    if (chosen < 0 || chosen >= offered.size()) {
        target.path = path;
        target.reason = u"no file type was chosen"_s;
        return target;
    }
    // Only the last path component is searched for a dot, so the folder in "/data.v1/chart" does
    // not supply a suffix.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString suffix = dot < 0 ? QString() : name.mid(dot + 1);
    if (suffix.isEmpty()) {
        // "chart" and "chart." alike get one suffix.
        QString bare = path;
        while (bare.endsWith(u'.'))
            bare.chop(1);
        target.path = bare + u'.' + offered[chosen].suffixes.value(0);
        target.type = offered[chosen];
        return target;
    }
    target.path = path;
    // The chosen type is tried before the others, so it wins if two offered types share a suffix.
    if (offered[chosen].hasSuffix(suffix)) {
        target.type = offered[chosen];
        return target;
    }
    // With PNG chosen and PDF on offer, "chart.pdf" is written as a PDF.
    for (const FileType &type : offered) {
        if (type.hasSuffix(suffix)) {
            target.type = type;
            return target;
        }
    }
    if (isRefusedSuffix(suffix)) {
        QStringList names;
        for (const FileType &type : offered)
            names.append(type.name);
        target.reason = u"a .%1 file cannot be written here; the file types offered are: %2"_s.arg(
            suffix.toLower(), names.join(u", "_s));
        return target;
    }
    // Any other suffix is part of the name the user chose.
    target.type = offered[chosen];
    return target;
}

QImage renderBitmap(const PicturePainter &paint, const QSize &size, double devicePixelRatio)
{
    // Each side is rounded to a whole pixel: 101 by 51 at 1.5 gives 152 by 77, which the layout
    // below rounds back to 101 by 51.
    return renderBitmapOfPixels(paint, size * devicePixelRatio, devicePixelRatio);
}

QImage renderBitmapOfPixels(const PicturePainter &paint, const QSize &pixels, double devicePixelRatio)
{
    // Painted through a device of the screen's density, so that lines stay one
    // device pixel thin instead of being scaled up with the texts.
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // An empty size or a failed allocation gives a null image, which callers must check for.
    if (image.isNull())
        return image;
    // Must be set before painting: the painter takes its logical units from it.
    image.setDevicePixelRatio(devicePixelRatio);
    // A new QImage holds uninitialised pixels, so whatever the callback leaves unpainted would
    // otherwise be garbage.
    image.fill(Qt::white);
    const QSize area(qRound(pixels.width() / devicePixelRatio), qRound(pixels.height() / devicePixelRatio));
    if (!paint(image, false, area))
        return {};
    return image;
}

PictureFile renderPictureFile(PictureKind kind, const PicturePainter &paint, const QSize &size,
                              double devicePixelRatio, const QString &title, const QString &creator,
                              const QSize &imagePixels)
{
    switch (kind) {
    case PictureKind::Pdf: return renderPdf(paint, size, title, creator);
    case PictureKind::Svg:
#ifdef SUITE_HAS_SVG
        return renderSvg(paint, size, title);
#else
        return {{}, u"SVG drawings are not written by this build"_s};
#endif
    case PictureKind::Png:
    case PictureKind::Jpeg:
    case PictureKind::Bmp: break;
    }
    // imagePixels counts only for bitmaps, and only when both sides are positive. Otherwise 800 by
    // 450 at 1.25 becomes 1000 by 563 pixels.
    return renderImageFile(kind, paint, imagePixels.isEmpty() ? size * devicePixelRatio : imagePixels,
                           devicePixelRatio);
}

QTransform fitInto(const QSizeF &area, const QSize &picture)
{
    // An empty picture gets the identity transform, which also avoids dividing by zero below.
    if (picture.isEmpty())
        return {};
    // The tighter side decides: a 400 by 200 picture in a 600 by 800 area could grow 1.5 or 4
    // times, and takes 1.5.
    const double scale = std::min(area.width() / picture.width(), area.height() / picture.height());
    QTransform placement;
    // Translating before scaling keeps the offset in the area's units: the example is moved down
    // by 250, not by 250 times 1.5.
    placement.translate((area.width() - scale * picture.width()) / 2,
                        (area.height() - scale * picture.height()) / 2);
    placement.scale(scale, scale);
    return placement;
}

PictureFile renderPdfPage(const PicturePainter &paint, const QPageLayout &layout, int resolution,
                          const QString &title, const QString &creator)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The buffer outlives the writer that points to it, and the block ends the writer before
        // the bytes are read.
        QPdfWriter pdf(&buffer);
        pdf.setTitle(title);
        pdf.setCreator(creator);
        // Resolution and layout must both be set before width() and height() are read: a page of
        // 595 by 842 points without margins measures 1190 by 1684 at 144 dots an inch.
        pdf.setResolution(resolution);
        pdf.setPageLayout(layout);
        // The painter's origin is the corner of the printable area, the device's size that area's.
        if (!paint(pdf, true, QSize(pdf.width(), pdf.height())))
            return {{}, u"The PDF document could not be drawn"_s};
    }
    return {buffer.data(), {}};
}

QString savePictureFile(const SaveTarget &target, const std::function<PictureFile(PictureKind)> &render)
{
    if (!target.reason.isEmpty())
        return target.reason;
    // The type is matched back to a format by its first suffix, so a CSV type finds none and is
    // turned down before anything is rendered.
    const PictureFormat *format =
        target.type ? pictureFormatWithSuffix(target.type->suffixes.value(0)) : nullptr;
    if (!format)
        return u"no picture format was chosen"_s;
    const PictureFile picture = render(format->kind);
    if (!picture.reason.isEmpty())
        return picture.reason;
    // Reached only with a complete rendering, so a failed drawing never touches the target path.
    return writeWholeFile(target.path, picture.bytes).reason;
}

} // namespace rcx
