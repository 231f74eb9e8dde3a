/*
 * Checks the suffix taken from a file type's filter text, and the save dialog's size row, without
 * a user at the screen. Each dialog test hands chooseSavePath a callback that receives the dialog,
 * finds its controls by object name, works them and selects a file name. The callback's result
 * tells whether its checks ran to the end, and the same flag, ran, is checked again once the call
 * returns. Only then is the returned SaveChoice compared with what was set in the dialog.
 */
#include "save_dialog.h"
#include "window_test.h"

#include <QComboBox>
#include <QFileDialog>
#include <QSpinBox>
#include <QTest>

using rcx::filterSuffix;
using namespace Qt::StringLiterals;

namespace {

// The order matters: the tests choose types by index, 1 for PDF and 2 for JPEG, and choice.type is
// compared with the same index.
const QStringList kPictureFilters{u"PNG image (*.png)"_s, u"PDF document (*.pdf)"_s,
                                  u"JPEG image (*.jpg *.jpeg)"_s};

// The size row's controls in the dialog; all null where it has none.
struct SizeRow {
    // The pointers are borrowed from the dialog, so a SizeRow is used only inside the callback
    // that was given it.
    explicit SizeRow(const QFileDialog &dialog)
        : preset(dialog.findChild<QComboBox *>(u"imageSizePreset"_s)),
          width(dialog.findChild<QSpinBox *>(u"imageWidth"_s)),
          height(dialog.findChild<QSpinBox *>(u"imageHeight"_s))
    {
    }
    QComboBox *preset;
    QSpinBox *width;
    QSpinBox *height;
};

// Chooses a file type in the dialog as the user does, through its list of types.
bool chooseFileType(QFileDialog &dialog, int index)
{
    auto *types = dialog.findChild<QComboBox *>(u"fileTypeCombo"_s);
    if (!types)
        return false;
    // setCurrentIndex alone does not emit activated or textActivated, which Qt keeps for a user's
    // choice, so both are emitted by hand, after the index has changed.
    types->setCurrentIndex(index);
    Q_EMIT types->activated(index);
    Q_EMIT types->textActivated(types->itemText(index));
    return true;
}

} // namespace

class TestSaveDialog : public QObject
{
    Q_OBJECT
public:
    // QTEST_MAIN calls initMain before it constructs the application object, the last moment at
    // which the platform can still be chosen.
    static void initMain() { rcx::testing::useOffscreenPlatform(); }

private Q_SLOTS:
    void suffixOfFileType_data();
    void suffixOfFileType();
    void sizeRowOffersTheWindowsAndCommonSizes();
    void sizeRowShowsTheSizeKeptAndGreysForDrawings();
    void noSizeRowWhereNoneIsAsked();
};

void TestSaveDialog::suffixOfFileType_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("one pattern") << u"PDF document (*.pdf)"_s << u"pdf"_s;
    QTest::newRow("the first of several") << u"Images (*.svg *.svgz)"_s << u"svg"_s;
    // A bare * has no suffix to give, so the answer is an empty string.
    QTest::newRow("no pattern") << u"All files (*)"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestSaveDialog::suffixOfFileType()
{
    QFETCH(QString, filter);
    QFETCH(QString, suffix);
    QCOMPARE(filterSuffix(filter), suffix);
}

// The size row starts at the window's size; a common size chosen fills the
// boxes, a width typed makes it a custom size, and the dialog answers it.
void TestSaveDialog::sizeRowOffersTheWindowsAndCommonSizes()
{
    const QSize window(417, 329);
    bool ran = false;
    const rcx::SaveChoice choice = rcx::chooseSavePath(
        nullptr, {u"Save chart as image"_s, kPictureFilters, u"datalog.png"_s, window, window},
        [&ran](QFileDialog &dialog) {
            const SizeRow row(dialog);
            if (!row.preset || !row.width || !row.height)
                return false;
            // A failing QVERIFY or QCOMPARE does a plain return, which a callback returning bool
            // cannot contain. The checks therefore sit in a void lambda called on the spot; a
            // failure leaves it early and ran stays false.
            [&] {
                QVERIFY(row.preset->isEnabled());
                QCOMPARE(QSize(row.width->value(), row.height->value()), QSize(417, 329));
                QCOMPARE(row.preset->currentText(), u"Window, 417 \u00d7 329"_s);
                QStringList offered;
                for (int index = 0; index < row.preset->count(); ++index)
                    offered.append(row.preset->itemText(index));
                for (const QString &common :
                     {u"800 \u00d7 600"_s, u"1280 \u00d7 720"_s, u"1920 \u00d7 1080"_s})
                    QVERIFY2(offered.contains(common), qPrintable(offered.join(u", "_s)));
                QCOMPARE(offered.last(), u"Custom"_s);
                const int hd = int(offered.indexOf(u"1280 \u00d7 720"_s));
                row.preset->setCurrentIndex(hd);
                Q_EMIT row.preset->activated(hd);
                QCOMPARE(QSize(row.width->value(), row.height->value()), QSize(1280, 720));
                row.width->setValue(1000);
                QCOMPARE(row.preset->currentText(), u"Custom"_s);
                row.width->setValue(417);
                // Both sides must match before the preset goes back to the window's entry: after
                // the line above the boxes hold 417 × 720, and only this step makes them 417 ×
                // 329.
                row.height->setValue(329);
                QCOMPARE(row.preset->currentText(), u"Window, 417 \u00d7 329"_s);
                row.width->setValue(1000);
                row.height->setValue(720);
                // Out of range: held at the largest side.
                row.height->setValue(rcx::kLargestImageSide + 1);
                QCOMPARE(row.height->value(), rcx::kLargestImageSide);
                // Puts back the height that the clamp check changed, since the size answered at
                // the end is expected to be 1000 × 720.
                row.height->setValue(720);
                ran = true;
            }();
            dialog.selectFile(u"chart.png"_s);
            return ran;
        });
    QVERIFY(ran);
    QVERIFY(choice.path.endsWith(u"/chart.png"));
    QCOMPARE(choice.imageSize, QSize(1000, 720));
}

// A size kept from an earlier save is the one shown; the window's is still
// on offer. The row is greyed while a drawing's type (PDF) is chosen.
void TestSaveDialog::sizeRowShowsTheSizeKeptAndGreysForDrawings()
{
    bool ran = false;
    const rcx::SaveChoice choice = rcx::chooseSavePath(
        nullptr,
        {u"Save chart as image"_s, kPictureFilters, u"datalog.png"_s, QSize(800, 600), QSize(417, 329)},
        [&ran](QFileDialog &dialog) {
            const SizeRow row(dialog);
            if (!row.preset || !row.width)
                return false;
            [&] {
                QCOMPARE(row.preset->currentText(), u"800 \u00d7 600"_s);
                QCOMPARE(row.preset->itemText(0), u"Window, 417 \u00d7 329"_s);
                QVERIFY(chooseFileType(dialog, 1));
                QVERIFY(!row.width->isEnabled());
                QVERIFY(!row.preset->isEnabled());
                QVERIFY(chooseFileType(dialog, 2));
                QVERIFY(row.width->isEnabled());
                ran = true;
            }();
            // The name has no suffix, so the path must gain the first pattern of the chosen type:
            // *.jpg of "*.jpg *.jpeg" gives photo.jpg.
            dialog.selectFile(u"photo"_s);
            return ran;
        });
    QVERIFY(ran);
    QVERIFY2(choice.path.endsWith(u"/photo.jpg"), qPrintable(choice.path));
    QCOMPARE(choice.type, 2);
    // Greying the row for PDF and enabling it again must not lose the size shown.
    QCOMPARE(choice.imageSize, QSize(800, 600));
}

// The data's save asks no size.
void TestSaveDialog::noSizeRowWhereNoneIsAsked()
{
    bool ran = false;
    const rcx::SaveChoice choice =
        rcx::chooseSavePath(nullptr, {u"Save data as CSV"_s, {u"CSV file (*.csv)"_s}, u"datalog.csv"_s},
                            [&ran](QFileDialog &dialog) {
                                const SizeRow row(dialog);
                                // Here ran also carries the result: it is true only if all three
                                // lookups found nothing.
                                ran = !row.preset && !row.width && !row.height;
                                return ran;
                            });
    QVERIFY(ran);
    // A default QSize is -1 × -1, which counts as empty.
    QVERIFY(choice.imageSize.isEmpty());
}

QTEST_MAIN(TestSaveDialog)
#include "test_save_dialog.moc"
