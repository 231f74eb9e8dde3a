// What a reader of result.log sees while its line is rewritten in place, and
// what a writer ended at any moment leaves: the file after each step of the
// rewrite, as the reader reads it whole, by its first line (C's fgets, VB's
// Line Input) and trimmed (.NET's Trim(), Python's strip()).
#include "in_place_rewrite.h"

#include <QTest>

using namespace rcx;

namespace {

// The file after each step: before the first, after each write, after the cut.
QList<QByteArray> statesOf(const QByteArray &older, const RewritePlan &plan)
{
    QByteArray file = older;
    QList<QByteArray> states{file};
    for (const RewriteWrite &write : plan.writes) {
        const qsizetype end = qsizetype(write.offset) + write.bytes.size();
        if (file.size() < end)
            file.append(QByteArray(end - file.size(), '\0')); // a gap before a write past the end
        file.replace(qsizetype(write.offset), write.bytes.size(), write.bytes);
        states.append(file);
    }
    if (plan.length != file.size()) {
        file.truncate(qsizetype(plan.length));
        states.append(file);
    }
    return states;
}

QByteArray firstLine(const QByteArray &bytes)
{
    const qsizetype end = bytes.indexOf('\n');
    return end < 0 ? bytes : bytes.left(end + 1);
}

} // namespace

class TestInPlaceRewrite : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readerSeesWholeLinesAndBlanks_data();
    void readerSeesWholeLinesAndBlanks();
};

void TestInPlaceRewrite::readerSeesWholeLinesAndBlanks_data()
{
    QTest::addColumn<QByteArray>("older");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QList<QByteArray>>("states");

    QTest::newRow("shorter line: padded with blanks, then cut")
        << QByteArray("stop\r\n") << QByteArray("up\r\n")
        << QList<QByteArray>{"stop\r\n", "up\r\n  ", "up\r\n"};
    QTest::newRow("longer line: the older one grows by blanks first")
        << QByteArray("up\r\n") << QByteArray("right\r\n")
        << QList<QByteArray>{"up\r\n", "up\r\n   ", "right\r\n"};
    QTest::newRow("line of the same length: one write")
        << QByteArray("left\r\n") << QByteArray("down\r\n") << QList<QByteArray>{"left\r\n", "down\r\n"};
    QTest::newRow("empty word over a long line")
        << QByteArray("older, longer result\r\n") << QByteArray("\r\n")
        << QList<QByteArray>{"older, longer result\r\n", "\r\n" + QByteArray(20, ' '), "\r\n"};
    QTest::newRow("empty file: the line at once")
        << QByteArray() << QByteArray("yes\r\n") << QList<QByteArray>{QByteArray(), "yes\r\n"};
}

void TestInPlaceRewrite::readerSeesWholeLinesAndBlanks()
{
    QFETCH(QByteArray, older);
    QFETCH(QByteArray, line);
    QFETCH(QList<QByteArray>, states);

    const QList<QByteArray> seen = statesOf(older, planInPlaceRewrite(older.size(), line));
    QCOMPARE(seen, states);
    for (const QByteArray &state : seen) {
        // By its first line and trimmed, a reader gets the older line or the
        // new one, never zero bytes or a part.
        QVERIFY2(!state.contains('\0'), state.toHex(' ').constData());
        QVERIFY2(firstLine(state) == older || firstLine(state) == line, state.constData());
        QVERIFY2(state.trimmed() == older.trimmed() || state.trimmed() == line.trimmed(), state.constData());
    }
}

QTEST_GUILESS_MAIN(TestInPlaceRewrite)
#include "test_in_place_rewrite.moc"
