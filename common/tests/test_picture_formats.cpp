// The picture formats offered by every save of a picture: where a typed name
// and a chosen type lead, and the whole file each format makes.
#include "picture_formats.h"
#include "window_test.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QTest>

#ifdef SUITE_HAS_SVG
#include <QSvgRenderer>
#endif

using namespace rcx;
using namespace Qt::StringLiterals;

namespace {

// The offered picture types, in the dialog's order.
QList<FileType> pictureTypes()
{
    QList<FileType> types;
    for (const PictureFormat &format : pictureFormats())
        types.append(format.type);
    return types;
}

// Gives the index of the first offered type with this suffix, or -1 when none has it. With SVG
// offered, "jpg" is index 3, otherwise 2, so the rows below name types by suffix and hold in both
// builds.
int typeWithSuffix(const QString &suffix)
{
    const QList<FileType> types = pictureTypes();
    for (int type = 0; type < types.size(); ++type)
        if (types[type].hasSuffix(suffix))
            return type;
    return -1;
}

// A black frame around a red square on white, over the whole picture.
bool paintSample(QPaintDevice &device, bool, const QSize &)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setPen(Qt::black);
    // A one-unit pen outlines one unit more than the size given, so 99 by 59 puts the frame on the
    // outermost pixels of a 100 by 60 picture. No background is painted here.
    painter.drawRect(0, 0, 99, 59);
    // Covers x 40 to 59 and y 20 to 39, so (50, 30) lies inside the square and (20, 30) between it
    // and the frame.
    painter.fillRect(40, 20, 20, 20, Qt::red);
    return painter.end();
}

} // namespace

// Lets the kind be a test data column, which QTest stores as a meta type.
Q_DECLARE_METATYPE(PictureKind)

class TestPictureFormats : public QObject
{
    Q_OBJECT
public:
    // QTEST_MAIN calls this before it constructs the application, while the platform can still be
    // chosen.
    static void initMain() { rcx::testing::useOffscreenPlatform(); }

private Q_SLOTS:
    void offeredInTheDialogsOrder();
    void typedNameAndChosenType_data();
    void typedNameAndChosenType();
    void refusedTargetsSayWhy_data();
    void refusedTargetsSayWhy();
    void everyFormatMakesItsWholeFile_data();
    void everyFormatMakesItsWholeFile();
};

// The order matters beyond looks: a position in this list is the index that saveTarget() takes as
// the chosen type.
void TestPictureFormats::offeredInTheDialogsOrder()
{
    QStringList filters;
    for (const FileType &type : pictureTypes())
        filters.append(type.filter());
    QStringList expected{u"PNG image (*.png)"_s, u"PDF document (*.pdf)"_s};
#ifdef SUITE_HAS_SVG
    expected.append(u"SVG drawing (*.svg)"_s);
#endif
    expected += QStringList{u"JPEG image (*.jpg *.jpeg)"_s, u"BMP image (*.bmp)"_s};
    QCOMPARE(filters, expected);
    // The lookup ignores case and also finds a format by its second suffix.
    QCOMPARE(pictureFormatWithSuffix(u"JPEG"_s)->kind, PictureKind::Jpeg);
    QVERIFY(!pictureFormatWithSuffix(u"gif"_s));
}

// A typed suffix of an offered format wins over the chosen type, a name without one gets the
// chosen type's, and an unknown one such as ".v2" stays as part of the name. Suffixes of other
// known file kinds are refused.
void TestPictureFormats::typedNameAndChosenType_data()
{
    QTest::addColumn<QString>("chosen"); // the chosen type by its suffix
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("path");   // where it goes; empty: refused
    QTest::addColumn<QString>("format"); // the format written, by its suffix
    QTest::newRow("png") << u"png"_s << u"/tmp/chart.png"_s << u"/tmp/chart.png"_s << u"png"_s;
    QTest::newRow("pdf typed, png chosen") << u"png"_s << u"chart.pdf"_s << u"chart.pdf"_s << u"pdf"_s;
    QTest::newRow("PDF in capitals") << u"png"_s << u"CHART.PDF"_s << u"CHART.PDF"_s << u"pdf"_s;
    QTest::newRow("pdf only as a folder name")
        << u"png"_s << u"pdf/chart.png"_s << u"pdf/chart.png"_s << u"png"_s;
    // The last dot of the whole path is in the folder: taking "b/chart" for a suffix would leave
    // the name without ".pdf".
    QTest::newRow("a dot in the folder, none in the name")
        << u"pdf"_s << u"a.b/chart"_s << u"a.b/chart.pdf"_s << u"pdf"_s;
    QTest::newRow("no suffix: the chosen type's") << u"pdf"_s << u"chart"_s << u"chart.pdf"_s << u"pdf"_s;
    QTest::newRow("a trailing dot: one suffix") << u"png"_s << u"chart."_s << u"chart.png"_s << u"png"_s;
    QTest::newRow("trailing dots: one suffix") << u"pdf"_s << u"chart.."_s << u"chart.pdf"_s << u"pdf"_s;
    QTest::newRow("another suffix keeps the name, the chosen type is written")
        << u"pdf"_s << u"chart.v2"_s << u"chart.v2"_s << u"pdf"_s;
    QTest::newRow("jpg typed is a JPEG") << u"png"_s << u"grafik.jpg"_s << u"grafik.jpg"_s << u"jpg"_s;
    // Matching ignores case, but the path keeps the capitals as typed.
    QTest::newRow("jpeg typed is a JPEG") << u"pdf"_s << u"grafik.JPEG"_s << u"grafik.JPEG"_s << u"jpg"_s;
    QTest::newRow("bmp typed is a BMP") << u"png"_s << u"grafik.bmp"_s << u"grafik.bmp"_s << u"bmp"_s;
    QTest::newRow("gif cannot be written") << u"png"_s << u"grafik.gif"_s << QString() << QString();
    QTest::newRow("tiff cannot be written") << u"pdf"_s << u"grafik.tiff"_s << QString() << QString();
    QTest::newRow("csv is no picture") << u"png"_s << u"data.csv"_s << QString() << QString();
}

void TestPictureFormats::typedNameAndChosenType()
{
    QFETCH(QString, chosen);
    QFETCH(QString, typed);
    QFETCH(QString, path);
    QFETCH(QString, format);
    const SaveTarget target = saveTarget(pictureTypes(), typeWithSuffix(chosen), typed);
    // A refused target still carries the name as it was typed.
    QCOMPARE(target.path, path.isEmpty() ? typed : path);
    if (path.isEmpty()) {
        QVERIFY(!target.type);
        // Keeps the dot: "grafik.gif" gives ".gif", which the reason must quote beside an offered
        // type.
        const QString suffix = typed.mid(typed.lastIndexOf(u'.'));
        QVERIFY2(target.reason.contains(suffix) && target.reason.contains(u"PNG image"_s),
                 qPrintable(target.reason));
    } else {
        QVERIFY(target.type);
        QCOMPARE(target.type->name, pictureTypes().at(typeWithSuffix(format)).name);
        QVERIFY(target.reason.isEmpty());
    }
}

void TestPictureFormats::refusedTargetsSayWhy_data()
{
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");
    // Index 0 is a valid type, so the empty name alone causes the refusal.
    QTest::newRow("no name") << 0 << QString() << u"no file was named"_s;
    // The ".png" in the name does not make up for the missing choice.
    QTest::newRow("no type") << -1 << u"chart.png"_s << u"no file type was chosen"_s;
    QTest::newRow("a type past the list") << 99 << u"chart"_s << u"no file type was chosen"_s;
}

void TestPictureFormats::refusedTargetsSayWhy()
{
    QFETCH(int, chosen);
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    const SaveTarget target = saveTarget(pictureTypes(), chosen, typed);
    QVERIFY(!target.type);
    QCOMPARE(target.reason, reason);
}

void TestPictureFormats::everyFormatMakesItsWholeFile_data()
{
    QTest::addColumn<PictureKind>("kind");
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("png") << PictureKind::Png << QByteArray("\x89PNG\r\n\x1a\n");
    QTest::newRow("jpeg") << PictureKind::Jpeg << QByteArray("\xff\xd8\xff");
    QTest::newRow("bmp") << PictureKind::Bmp << QByteArray("BM");
    QTest::newRow("pdf") << PictureKind::Pdf << QByteArray("%PDF-");
#ifdef SUITE_HAS_SVG
    QTest::newRow("svg") << PictureKind::Svg << QByteArray("<?xml");
#endif
}

// Renders the sample at 100 by 60 with a ratio of 2, then reads the bytes back and checks one
// pixel in the square and one in the background.
void TestPictureFormats::everyFormatMakesItsWholeFile()
{
    QFETCH(PictureKind, kind);
    QFETCH(QByteArray, magic);
    const PictureFile file = renderPictureFile(kind, paintSample, QSize(100, 60), 2, u"Sample"_s, u"Test"_s);
    QVERIFY2(file.reason.isEmpty(), qPrintable(file.reason));
    QVERIFY2(file.bytes.startsWith(magic), file.bytes.left(8).toHex(' ').constData());
    QImage image;
    if (kind == PictureKind::Pdf) {
        // One page of the picture's size in points, and the file complete.
        QVERIFY2(file.bytes.contains("/MediaBox [0 0 100.000000 60.000000]"),
                 file.bytes.left(800).constData());
        // The end marker comes last in a PDF, so a file cut short fails here.
        QVERIFY(file.bytes.trimmed().endsWith("%%EOF"));
        // Nothing here decodes a PDF back into pixels, so the colour checks are skipped.
        return;
    }
    if (kind == PictureKind::Svg) {
#ifdef SUITE_HAS_SVG
        QSvgRenderer renderer(file.bytes);
        QVERIFY(renderer.isValid());
        // The ratio does not enlarge the view box, unlike a bitmap's size.
        QCOMPARE(renderer.viewBoxF(), QRectF(0, 0, 100, 60));
        image = QImage(100, 60, QImage::Format_RGB32);
        // A new QImage has uninitialised pixels, so it needs filling before the drawing is
        // rendered onto it.
        image.fill(Qt::white);
        QPainter painter(&image);
        renderer.render(&painter);
#endif
    } else {
        image = QImage::fromData(file.bytes);
        // Bitmaps keep every device pixel of the ratio.
        QCOMPARE(image.size(), QSize(200, 120));
        // Back to the logical size, so that the same two coordinates serve bitmaps and SVG.
        image = image.scaled(100, 60);
    }
    // The limits leave room for JPEG's lossy colours.
    QCOMPARE(QColor(image.pixel(50, 30)).red() > 200 && QColor(image.pixel(50, 30)).green() < 60, true);
    // A transparent background would fail too: its pixel value 0 has grey 0.
    QCOMPARE(qGray(image.pixel(20, 30)) > 240, true);
}

QTEST_MAIN(TestPictureFormats)
#include "test_picture_formats.moc"
