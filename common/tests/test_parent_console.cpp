// The programs are window programs: started from a command prompt they get
// no standard handles. Run here as the prompt runs them, each answers
// --version in the prompt's console, and output redirected to a file goes to
// the file as ever.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

#include <string>

using namespace Qt::StringLiterals;

namespace {

// Runs the program with the arguments and the given standard output (none at
// all when null, as a console gives a window program), waiting for its end.
bool runProgram(const QString &program, const QString &arguments, HANDLE output)
{
    std::wstring line = (u"\""_s + QDir::toNativeSeparators(program) + u"\" "_s + arguments).toStdWString();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    const bool ended = WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ended;
}

// What the console shows, all its lines run together.
QString consoleText()
{
    const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(screen, &info))
        return {};
    const DWORD cells = DWORD(info.dwSize.X) * DWORD(info.dwSize.Y);
    std::wstring text(cells, L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(screen, text.data(), cells, COORD{0, 0}, &read);
    CloseHandle(screen);
    return QString::fromStdWString(text.substr(0, read)).simplified();
}

} // namespace

class TestParentConsole : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void answerReachesTheConsole();
    void redirectedAnswerGoesToTheFile();
};

void TestParentConsole::initTestCase()
{
    // A console of this test's own, as the command prompt has one.
    FreeConsole();
    QVERIFY(AllocConsole());
}

void TestParentConsole::answerReachesTheConsole()
{
    QVERIFY(!consoleText().contains(u"sample "_s));
    QVERIFY(runProgram(QString::fromUtf8(SAMPLE_PROGRAM), u"--version"_s, nullptr));
    QVERIFY2(consoleText().contains(u"sample "_s), qPrintable(consoleText()));
}

void TestParentConsole::redirectedAnswerGoesToTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"help.txt"_s);
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()),
                                    GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS, 0, nullptr);
    QVERIFY(file != INVALID_HANDLE_VALUE);
    const bool ran = runProgram(QString::fromUtf8(SAMPLE_PROGRAM), u"--help"_s, file);
    CloseHandle(file);
    QVERIFY(ran);
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY2(written.readAll().startsWith("Usage: sample "), qPrintable(path));
}

QTEST_GUILESS_MAIN(TestParentConsole)
#include "test_parent_console.moc"
