/*
 * Checks which command lines rcx::answerCommandLine answers itself and which it hands back
 * unanswered. The table-driven test passes each row's arguments with two temporary files in place
 * of standard output and standard error, then compares the exit code and the bytes in both. A
 * second test makes the output stream fail and expects an exit code of 1 with the reason on the
 * error stream.
 */
#include "command_line.h"

#include <QByteArray>
#include <QList>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

constexpr char kUsage[] = "Draws things.\nReads a.txt; writes result.log.\n";

// unique_ptr calls its deleter only for a non-null pointer, so a stream that failed to open never
// reaches fclose.
struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

QByteArray contents(std::FILE *file)
{
    QByteArray bytes;
    // The stream has just been written to: the seek flushes what is buffered and is required
    // before reading, and it starts the read at the first byte.
    std::fseek(file, 0, SEEK_SET);
    char buffer[256];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, qsizetype(got));
    return bytes;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void answersHelpAndVersionAndLeavesTheRestToQt_data();
    void answersHelpAndVersionAndLeavesTheRestToQt();
    void anAnswerThatCannotBeWrittenIsAFailure();
};

void TestCommandLine::answersHelpAndVersionAndLeavesTheRestToQt_data()
{
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<int>("exitCode"); // -1: not answered, the program starts
    QTest::addColumn<QByteArray>("output");

    // The middle line is kUsage word for word, so a change to either must be made in both.
    const QByteArray help =
        "Usage: probe [--help | --version]\n"
        "Draws things.\nReads a.txt; writes result.log.\n"
        "Started without arguments, as the host application starts it, it shows its window.\n";
    const QByteArray version = "probe " + QByteArray(rcx::suiteVersion()) + '\n';
    using Args = QList<QByteArray>;
    QTest::newRow("no arguments, as the host starts it") << Args{} << -1 << QByteArray();
    QTest::newRow("an unknown argument starts the program") << Args{"--verbose"} << -1 << QByteArray();
    QTest::newRow("Qt's own arguments go on to Qt") << Args{"-platform", "offscreen"} << -1 << QByteArray();
    QTest::newRow("an argument that only starts like --help") << Args{"--helpme"} << -1 << QByteArray();
    QTest::newRow("--help") << Args{"--help"} << 0 << help;
    QTest::newRow("--version") << Args{"--version"} << 0 << version;
    QTest::newRow("--help after other arguments") << Args{"-platform", "xcb", "--help"} << 0 << help;
    QTest::newRow("the first question is answered") << Args{"--version", "--help"} << 0 << version;
}

void TestCommandLine::answersHelpAndVersionAndLeavesTheRestToQt()
{
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    // The program's name comes first, so three arguments give a count of 4. The pointers borrow
    // the bytes of arguments, which must outlive the call; no null pointer ends the list.
    QList<const char *> argv{"/usr/bin/probe"};
    for (const QByteArray &argument : arguments)
        argv.append(argument.constData());
    const File out(std::tmpfile());
    const File err(std::tmpfile());
    QVERIFY(out && err);

    const std::optional<int> answered =
        rcx::answerCommandLine(int(argv.size()), argv.constData(), "probe", kUsage, out.get(), err.get());
    // An empty optional becomes -1, which keeps it apart from an answer with exit code 0.
    QCOMPARE(answered.value_or(-1), exitCode);
    QCOMPARE(contents(out.get()), output);
    QCOMPARE(contents(err.get()), QByteArray());
}

void TestCommandLine::anAnswerThatCannotBeWrittenIsAFailure()
{
    // As `probe --help > /dev/full` in a shell: the full disk shows when the answer is flushed.
    const File out(std::fopen("/dev/full", "w"));
    const File err(std::tmpfile());
    if (!out)
        QSKIP("this system has no /dev/full");
    QVERIFY(err);
    const char *argv[] = {"probe", "--help"};
    QCOMPARE(rcx::answerCommandLine(2, argv, "probe", kUsage, out.get(), err.get()), std::optional<int>(1));
    QCOMPARE(
        contents(err.get()),
        QByteArray("probe: the answer could not be written to standard output: No space left on device\n"));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
