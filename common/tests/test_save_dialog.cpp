/*
 * Checks, row by row, which suffix filterSuffix() takes from a file dialog's filter text.
 */
#include "save_dialog.h"

#include <QTest>

using rcx::filterSuffix;
using namespace Qt::StringLiterals;

class TestSaveDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void suffixOfFileType_data();
    void suffixOfFileType();
};

void TestSaveDialog::suffixOfFileType_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("one pattern") << u"PDF document (*.pdf)"_s << u"pdf"_s;
    QTest::newRow("the first of several") << u"Images (*.svg *.svgz)"_s << u"svg"_s;
    // A bare star has no extension to offer, so the result is empty.
    QTest::newRow("no pattern") << u"All files (*)"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestSaveDialog::suffixOfFileType()
{
    QFETCH(QString, filter);
    QFETCH(QString, suffix);
    // QString compares null and empty as equal, so either passes for the rows without a suffix.
    QCOMPARE(filterSuffix(filter), suffix);
}

QTEST_GUILESS_MAIN(TestSaveDialog)
#include "test_save_dialog.moc"
