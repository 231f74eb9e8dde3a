/*
 * Pins down how text is read as a number and how numbers are rounded and written.
 * numericPrefixValue takes the longest numeric start of a text and gives zero if there is none;
 * roundToInt16 and roundToInt32 round ties to the even neighbour and return an empty optional when
 * the result does not fit. The table-driven tests take their rows from the matching _data slots,
 * and the locale test changes process-wide settings that it must put back.
 */
#include "numeric.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

using namespace rcx;

class TestNumeric : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void prefixValue_data();
    void prefixValue();
    void prefixValueIgnoresTheLocale();
    void overflowingTextReadsAsInfinity();
    void roundsHalfToEven_data();
    void roundsHalfToEven();
    void refusesWhatDoesNotFit_data();
    void refusesWhatDoesNotFit();
    void decimalTextHasNoPadding();
};

void TestNumeric::prefixValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("empty is zero") << "" << 0.0;
    QTest::newRow("plain integer") << "255" << 255.0;
    QTest::newRow("letters are zero") << "abc" << 0.0;
    QTest::newRow("number then letters") << "12abc" << 12.0;
    // Blanks are dropped even between digits, so "1 2" reads as 12 and not as 1.
    QTest::newRow("blank inside digits is skipped") << "1 2" << 12.0;
    QTest::newRow("tab and line feed are skipped") << "\t1\n2 3" << 123.0;
    // Unlike tab and line feed, a carriage return is not skipped: the 2 after it is lost.
    QTest::newRow("carriage return ends the number") << "1\r2" << 1.0;
    QTest::newRow("leading blanks") << "   42" << 42.0;
    QTest::newRow("minus sign") << "-17" << -17.0;
    QTest::newRow("plus sign") << "+17" << 17.0;
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("fraction") << "2.5" << 2.5;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("second point ends it") << "1.2.3" << 1.2;
    QTest::newRow("point alone") << "." << 0.0;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    // D marks an exponent just as E does: 1.5 times 10 squared is 150.
    QTest::newRow("D exponent") << "1.5D2" << 150.0;
    QTest::newRow("negative exponent") << "25E-1" << 2.5;
    // An exponent mark with no digits after it is left out, and the number before it still counts.
    QTest::newRow("exponent without digits") << "7e" << 7.0;
    QTest::newRow("exponent sign without digits") << "7e+" << 7.0;
    QTest::newRow("hexadecimal") << "&H10" << 16.0;
    QTest::newRow("hexadecimal lower case") << "&hff" << 255.0;
    QTest::newRow("hexadecimal stops at non-digit") << "&H1G" << 1.0;
    QTest::newRow("octal") << "&O17" << 15.0;
    // 8 is no octal digit, so reading stops after the 7.
    QTest::newRow("octal stops at 8") << "&O78" << 7.0;
    // These are Arabic-Indic digits, which Unicode-aware digit tests accept; the parser must not
    // use such a test.
    QTest::newRow("hexadecimal takes ASCII digits only") << "&H\u0661\u0660" << 0.0;
    QTest::newRow("octal takes ASCII digits only") << "&O1\u0667" << 1.0;
    QTest::newRow("decimal takes ASCII digits only") << "\u0661" << 0.0;
    QTest::newRow("ampersand alone") << "&" << 0.0;
    QTest::newRow("ampersand with other letter") << "&X1" << 0.0;
    QTest::newRow("comma is no decimal point") << "2,5" << 2.0;
    QTest::newRow("leading zeros") << "0009" << 9.0;
}

void TestNumeric::prefixValue()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(numericPrefixValue(text), expected);
}

void TestNumeric::prefixValueIgnoresTheLocale()
{
    // A decimal-comma locale must not change how "2.5" reads. The machine may
    // have none installed, so one is made for this test.
    QTemporaryDir locales;
    QProcess localedef;
    localedef.start(u"localedef"_s,
                    {u"-i"_s, u"de_DE"_s, u"-f"_s, u"UTF-8"_s, locales.filePath(u"de_DE.UTF-8"_s)});
    // A tool that is absent, takes longer than a minute or reports failure leads to a skip, since
    // the locale cannot then be relied on.
    if (!localedef.waitForFinished(60000) || localedef.exitCode() != 0)
        QSKIP("localedef could not make a decimal-comma locale (package locales)");
    // Tells the C library where to find the new locale, so it must be set before setlocale looks
    // for it.
    qputenv("LOCPATH", QFile::encodeName(locales.path()));
    // Copied into a byte array because the string returned by setlocale may be overwritten by the
    // next call.
    const QByteArray saved(std::setlocale(LC_NUMERIC, nullptr));
    QVERIFY(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"));
    // Confirms that the comma is really in force; otherwise the readings below would prove
    // nothing.
    QCOMPARE(std::localeconv()->decimal_point[0], ',');
    const double value = numericPrefixValue(u"2.5"_s);
    const double commaValue = numericPrefixValue(u"2,5"_s);
    // Restored before the results are compared, because a failing QCOMPARE returns at once and
    // would leave the comma locale to later tests.
    std::setlocale(LC_NUMERIC, saved.constData());
    qunsetenv("LOCPATH");
    QCOMPARE(value, 2.5);
    QCOMPARE(commaValue, 2.0);
}

void TestNumeric::overflowingTextReadsAsInfinity()
{
    QVERIFY(std::isinf(numericPrefixValue(u"1e999"_s)));
    // The sign must survive the overflow, giving negative infinity.
    QVERIFY(numericPrefixValue(u"-1e999"_s) < 0);
    QCOMPARE(numericPrefixValue(u"1e-999"_s), 0.0);
    // Long forms: the digits themselves carry the size.
    QCOMPARE(numericPrefixValue(u"0."_s + QString(400, u'0') + u"1"_s), 0.0);
    // The text stands for 1e395, beyond the largest double of about 1.8e308, although its written
    // exponent is negative. Judging by the exponent alone would go wrong.
    QVERIFY(std::isinf(numericPrefixValue(u"1"_s + QString(400, u'0') + u"e-5"_s)));
    QVERIFY(std::isinf(numericPrefixValue(u"1"_s + QString(400, u'0'))));
    // The digits give 1e-301 and the exponent 1e-200. Each fits a double, but their product,
    // 1e-501, is too small and reads as zero.
    QCOMPARE(numericPrefixValue(u"0."_s + QString(300, u'0') + u"1e-200"_s), 0.0);
}

void TestNumeric::roundsHalfToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    // The pair 2.5 and 3.5 tells the rule apart from always rounding a half up, which would give 3
    // and 4, or down, which would give 2 and 3.
    QTest::newRow("2.5 to 2") << 2.5 << 2;
    QTest::newRow("3.5 to 4") << 3.5 << 4;
    QTest::newRow("-2.5 to -2") << -2.5 << -2;
    QTest::newRow("0.5 to 0") << 0.5 << 0;
    QTest::newRow("0.4 to 0") << 0.4 << 0;
    QTest::newRow("340.5 to 340") << 340.5 << 340;
    QTest::newRow("341.5 to 342") << 341.5 << 342;
    // Just under the tie at 32767.5, so it still rounds to the largest 16-bit value.
    QTest::newRow("upper bound") << 32767.4 << 32767;
    QTest::newRow("lower bound") << -32768.0 << -32768;
}

void TestNumeric::roundsHalfToEven()
{
    QFETCH(double, value);
    QFETCH(int, expected);
    // Comparing whole optionals makes an empty result a plain mismatch, with no need to unwrap it
    // first.
    QCOMPARE(roundToInt16(value), std::optional<std::int16_t>(std::int16_t(expected)));
    QCOMPARE(roundToInt32(value), std::optional<std::int32_t>(expected));
}

void TestNumeric::refusesWhatDoesNotFit_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("fits32");
    // The limit applies after rounding: the tie goes to the even 32768, one more than 16 bits can
    // hold. In the same way -32768.6 becomes -32769.
    QTest::newRow("32767.5 rounds to 32768") << 32767.5 << true;
    QTest::newRow("-32768.6") << -32768.6 << true;
    QTest::newRow("40000") << 40000.0 << true;
    // One above the largest 32-bit value, 2147483647; the next row is one below the smallest.
    QTest::newRow("2^31") << 2147483648.0 << false;
    QTest::newRow("-2^31 - 1") << -2147483649.0 << false;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << false;
    // Comparisons with not-a-number are false, so a range check written as "too small or too
    // large" would let it through.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false;
}

void TestNumeric::refusesWhatDoesNotFit()
{
    QFETCH(double, value);
    QFETCH(bool, fits32);
    QVERIFY(!roundToInt16(value).has_value());
    QCOMPARE(roundToInt32(value).has_value(), fits32);
}

void TestNumeric::decimalTextHasNoPadding()
{
    QCOMPARE(decimalText(0), u"0"_s);
    QCOMPARE(decimalText(2000), u"2000"_s);
    // The minus sign is the only character that may stand before the digits; zero and positive
    // numbers begin with a digit.
    QCOMPARE(decimalText(-9999), u"-9999"_s);
}

QTEST_GUILESS_MAIN(TestNumeric)
#include "test_numeric.moc"
