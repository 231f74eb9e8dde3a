// The field scanner both readers share: how it splits text into fields, judges
// each field, counts lines and bounds what it reads.
#include "endless_device.h"
#include "field_scanner.h"

#include <QBuffer>
#include <QTest>

using namespace Qt::StringLiterals;
using rcx::FieldScanner;
using rcx::FieldVerdict;
using rcx::testing::EndlessDevice;

namespace {

// What the scanner returns, one step after another up to the end, each as
// "line:kind:text": kind is number (text is the value), word (no number),
// range (outside 16 bits) or empty; text is the field as a message shows it.
QStringList scan(QIODevice *device, qint64 byteLimit = rcx::kMaxInputFileSize)
{
    FieldScanner scanner(device, byteLimit);
    QStringList steps;
    for (int guard = 0; guard < 1000; ++guard) {
        const FieldScanner::Step step = scanner.next();
        const QString line = QString::number(scanner.fieldLine());
        switch (step) {
        case FieldScanner::Step::End: return steps;
        case FieldScanner::Step::ReadError: return steps << u"read error"_s;
        case FieldScanner::Step::EmptyField: steps << line + u":empty:"_s; continue;
        case FieldScanner::Step::Field: break;
        }
        const QString text = rcx::shownFieldText(scanner.field(), scanner.fieldTruncated());
        switch (scanner.verdict()) {
        case FieldVerdict::Number: steps << line + u":number:"_s + QString::number(scanner.value()); break;
        case FieldVerdict::NotANumber: steps << line + u":word:"_s + text; break;
        case FieldVerdict::OutOfRange: steps << line + u":range:"_s + text; break;
        }
    }
    return steps << u"no end"_s;
}

QStringList scan(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return scan(&buffer);
}

} // namespace

class TestFieldScanner : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void splitsAndJudgesFields_data();
    void splitsAndJudgesFields();
};

void TestFieldScanner::splitsAndJudgesFields_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("steps");

    const QByteArray xs(100, 'x');
    const QString xsShown = QString(40, u'x') + u"..."_s;
    QTest::newRow("a field after an over-long word on the same line")
        << xs + ",7" << QStringList{u"1:word:"_s + xsShown, u"1:number:7"_s};
    QTest::newRow("a field after an over-long word on the next line")
        << xs + "\r\n7\n8" << QStringList{u"1:word:"_s + xsShown, u"2:number:7"_s, u"3:number:8"_s};
    QTest::newRow("an over-long word with a blank inside runs to its separator")
        << xs + " 5,6" << QStringList{u"1:word:"_s + xsShown, u"1:number:6"_s};
    QTest::newRow("an over-long word, then two commas: its separator and an empty field")
        << xs + ",,6" << QStringList{u"1:word:"_s + xsShown, u"1:empty:"_s, u"1:number:6"_s};
    QTest::newRow("an over-long word at the end of the input") << xs << QStringList{u"1:word:"_s + xsShown};
    QTest::newRow("an over-long run of leading zeros is one number, read whole")
        << QByteArray(100, '0') + "12,7" << QStringList{u"1:number:12"_s, u"1:number:7"_s};
    QTest::newRow("an over-long number out of range, then the next field")
        << QByteArray(60, '9') + ",7"
        << QStringList{u"1:range:"_s + QString(40, u'9') + u"..."_s, u"1:number:7"_s};
}

void TestFieldScanner::splitsAndJudgesFields()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, steps);
    QCOMPARE(scan(bytes), steps);
}

QTEST_GUILESS_MAIN(TestFieldScanner)
#include "test_field_scanner.moc"
