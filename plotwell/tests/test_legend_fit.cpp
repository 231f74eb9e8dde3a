#include "legend_fit.h"

#include <QTest>

#include <vector>

using namespace rcx::plotwell;

Q_DECLARE_METATYPE(std::vector<int>)

// How the legend shares its room out: rows first, then narrower icons, then shortened names.
class TestLegendFit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fit_data();
    void fit();
};

void TestLegendFit::fit_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("width");
    QTest::addColumn<std::vector<int>>("nameWidths");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("iconWidth");
    QTest::addColumn<int>("nameWidthLimit");
    // Rows of 10 pixels, icons of 16 (12 at the narrowest), 4 pixels of frame, 2 between columns.
    const std::vector<int> five{20, 30, 20, 40, 20};
    QTest::newRow("one column, whole") << 50 << 100 << five << 5 << 16 << 0;
    QTest::newRow("taller than its room: two columns of three and two") << 30 << 200 << five << 3 << 16 << 0;
    QTest::newRow("as many columns as entries") << 9 << 400 << five << 1 << 16 << 0;
    // Columns of 30 and 40: 20 + 30 + 2 + 20 + 40 = 112.
    QTest::newRow("fits exactly") << 30 << 112 << five << 3 << 16 << 0;
    QTest::newRow("icons narrow first") << 30 << 106 << five << 3 << 13 << 0;
    QTest::newRow("icons at their narrowest") << 30 << 104 << five << 3 << 12 << 0;
    // With 12-pixel icons, the frames take 16 + 2 + 16: 60 left for names, capped at 30.
    QTest::newRow("then the widest names give way") << 30 << 94 << five << 3 << 12 << 30;
    QTest::newRow("no shorter than the smallest name") << 30 << 20 << five << 3 << 12 << 8;
    QTest::newRow("no entries") << 30 << 20 << std::vector<int>() << 1 << 16 << 0;
}

void TestLegendFit::fit()
{
    QFETCH(int, height);
    QFETCH(int, width);
    QFETCH(std::vector<int>, nameWidths);
    LegendRoom room;
    room.height = height;
    room.width = width;
    room.rowHeight = 10;
    room.iconWidth = 16;
    room.smallestIconWidth = 12;
    room.entryFrame = 4;
    room.columnSpacing = 2;
    const LegendFit fit = fitLegend(room, nameWidths, 8);
    QTEST(fit.rows, "rows");
    QTEST(fit.iconWidth, "iconWidth");
    QTEST(fit.nameWidthLimit, "nameWidthLimit");
    if (!nameWidths.empty() && fit.nameWidthLimit > 8)
        QVERIFY(legendColumnsWidth(room, nameWidths, fit) <= width);
}

QTEST_APPLESS_MAIN(TestLegendFit)
#include "test_legend_fit.moc"
