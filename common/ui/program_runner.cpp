#include "program_runner.h"

#include "command_line.h"
#include "runtime_folder.h"
#include "session_bus.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSettings>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

using namespace Qt::StringLiterals;

namespace rcx {
namespace {

// The longest the end waits for the clipboard manager: short enough that the
// program still ends at once for the person who pressed Quit (well under half
// a second), long enough for a slow machine to hand over a large picture.
constexpr std::chrono::milliseconds kClipboardHandoverWait{300};

// The longest the application's teardown may take once the window is gone:
// a healthy one takes milliseconds.
constexpr std::chrono::milliseconds kTeardownWait{1000};

std::unique_ptr<QApplication> g_application;

// What a copy holds already made. Beside an image Qt offers every image
// format it can write, each encoded only when asked for: a clipboard manager
// that takes them all in turn would wait for each while the end's short wait
// runs out. An image copied with its PNG made is handed over as that PNG.
// Only X11 has such managers; Windows keeps its own formats of an image.
void keepOnlyWhatIsMade(QClipboard &clipboard)
{
    if (QGuiApplication::platformName() != u"xcb"_s)
        return;
    const QMimeData *owned = clipboard.mimeData();
    if (!owned || !owned->hasImage() || !owned->hasFormat(u"image/png"_s))
        return;
    auto *made = new QMimeData;
    for (const QString &format : owned->formats())
        if (format != u"application/x-qt-image"_s)
            made->setData(format, owned->data(format));
    clipboard.setMimeData(made);
}

// Qt hands the clipboard over to the clipboard manager when the application
// object is destroyed, and waits for the manager up to five seconds: a
// program that holds the clipboard gets the short wait for its teardown.
// True when it does.
bool prepareClipboardHandover()
{
    if (!g_application || !QGuiApplication::clipboard()->ownsClipboard())
        return false;
    keepOnlyWhatIsMade(*QGuiApplication::clipboard());
    return true;
}

// The application's teardown, watched: Qt's Wayland platform may hang in it,
// its event thread waiting for a read that never comes, and the clipboard
// handover waits for the manager. Everything the program writes is committed
// before, so past the wait the process ends with its exit code, whatever Qt
// is doing; a teardown in time ends as ever.
void tearDownApplication(int exitCode, std::chrono::milliseconds wait)
{
    std::promise<void> tornDown;
    std::thread watch([done = tornDown.get_future(), exitCode, wait] {
        if (done.wait_for(wait) == std::future_status::timeout)
            std::_Exit(exitCode);
    });
    g_application.reset();
    tornDown.set_value();
    watch.join();
}

} // namespace

void keepSettingsNowhere()
{
    const QString nowhere = u"/dev/null"_s;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
}

int runProgram(int argc, char *argv[], const char *program, const char *usage,
               const std::function<std::unique_ptr<QWidget>()> &makeWindow)
{
    if (const auto exitCode = answerCommandLine(argc, argv, program, usage))
        return *exitCode;
    keepSettingsNowhere();
    StartupRuntimeFolder runtimeFolder;
    keepSessionBusUnstarted();
    g_application = std::make_unique<QApplication>(argc, argv);
    runtimeFolder.release();
    std::unique_ptr<QWidget> window = makeWindow();
    window->show();
    const int exitCode = QApplication::exec();
    window.reset();
    tearDownApplication(exitCode, prepareClipboardHandover() ? kClipboardHandoverWait : kTeardownWait);
    return exitCode;
}

void endProgramNow()
{
    if (prepareClipboardHandover())
        tearDownApplication(0, kClipboardHandoverWait);
    std::_Exit(0);
}

} // namespace rcx
