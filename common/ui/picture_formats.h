#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <QTransform>

#include <functional>
#include <optional>

class QPageLayout;
class QPaintDevice;

namespace rcx {

// A type of file a save dialog offers: its name, and its suffixes without
// the dot (the first is the one given to a name typed without a suffix).
struct FileType {
    QString name;
    QStringList suffixes;

    // As a file dialog lists it: "PNG image (*.png)".
    QString filter() const;
    bool hasSuffix(const QString &suffix) const;
};

enum class PictureKind { Png, Jpeg, Bmp, Pdf, Svg };

struct PictureFormat {
    PictureKind kind = PictureKind::Png;
    FileType type;
};

// Every picture format this build writes, in the order a save dialog offers
// them. SVG only where Qt's SVG module was found at build time.
const QList<PictureFormat> &pictureFormats();
// Their file types, in the same order, as a save dialog offers them.
QList<FileType> pictureFileTypes();
// The picture format with this suffix, in any case; null when none is written.
const PictureFormat *pictureFormatWithSuffix(const QString &suffix);
// What a save of data offers: comma-separated values.
const FileType &csvFileType();

// Where a save goes, from the name the user gave and the type chosen in the
// dialog: the chosen type wins unless the name ends in the suffix of another
// type on offer. A name without a suffix (or ending in a dot) gets the
// chosen type's one suffix; another suffix is kept ("chart.v2" stays so).
struct SaveTarget {
    QString path;
    std::optional<FileType> type; // the offered type to write; none when refused
    QString reason;               // why nothing is written there; empty when fine
};
SaveTarget saveTarget(const QList<FileType> &offered, int chosen, const QString &path);

// Draws a picture on a device, laid out for an area of `area` at the device's
// origin, in the device's logical units: at the size it has on screen for a
// file of that size, at another size for a picture or page of another size
// (texts keep their point sizes, the rest takes the room). `vector` tells
// that the device records drawing commands (PDF, SVG, a printer), not pixels.
// False when the drawing could not be made.
using PicturePainter = std::function<bool(QPaintDevice &device, bool vector, const QSize &area)>;

// The placement that fits a picture of this size into an area of that size,
// centred, as large as it goes without changing its proportions.
QTransform fitInto(const QSizeF &area, const QSize &picture);

// The picture as a bitmap of size times the ratio in device pixels, on white.
QImage renderBitmap(const PicturePainter &paint, const QSize &size, double devicePixelRatio);
// The picture as a bitmap of exactly these device pixels, on white, laid out
// for them at the ratio (the pixels over the ratio in logical units).
QImage renderBitmapOfPixels(const PicturePainter &paint, const QSize &pixels, double devicePixelRatio);

// The whole file of the picture in the format, made in memory: a bitmap
// (PNG, JPEG, BMP) at the device pixel ratio, of the logical size times the
// ratio unless `imagePixels` names its pixels, or a PDF page or SVG drawing
// of the logical size in points. Empty with the reason when it failed.
struct PictureFile {
    QByteArray bytes;
    QString reason;
};
PictureFile renderPictureFile(PictureKind kind, const PicturePainter &paint, const QSize &size,
                              double devicePixelRatio, const QString &title, const QString &creator,
                              const QSize &imagePixels = {});

// The picture on one page of the layout, as a PDF document made in memory:
// laid out for the page's printable area at the resolution, in dots an inch,
// so that its texts keep their point sizes on paper. At 72 a point is a
// unit of the picture, as in its own PDF file; at the screen's resolution the
// texts take on paper the room they take on screen. What a print to a file writes.
PictureFile renderPdfPage(const PicturePainter &paint, const QPageLayout &layout, int resolution,
                          const QString &title, const QString &creator);

// Makes the picture in the target's format and writes it whole through the
// one file writer. Empty on success, otherwise why nothing was written: the
// target's own refusal, the rendering's or the writer's reason.
QString savePictureFile(const SaveTarget &target, const std::function<PictureFile(PictureKind)> &render);

} // namespace rcx
