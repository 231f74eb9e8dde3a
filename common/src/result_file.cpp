#include "result_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace rcx {

namespace {

// More links than this in a row are taken for a loop, as the system does.
constexpr int kMaxLinkDepth = 40;

struct Destination {
    QString path;   // the regular file (existing or not) that gets replaced
    QString reason; // why nothing may be written there; empty when fine
};

// Follows symbolic links to where the line lands. Only the file's type is
// looked at, never its content: opening a FIFO for writing would block until a
// reader comes, and a device must not be replaced by a file.
Destination destinationOf(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; info.isSymbolicLink(); ++depth) {
        if (depth == kMaxLinkDepth)
            return {QString(), u"Too many levels of symbolic links"_s};
        info.setFile(info.symLinkTarget());
    }
    if (info.exists() && !info.isFile()) {
        if (info.filePath() == path)
            return {QString(), u"Not a regular file"_s};
        return {QString(),
                u"Links to %1, which is not a regular file"_s.arg(QDir::toNativeSeparators(info.filePath()))};
    }
    return {info.filePath(), QString()};
}

} // namespace

QString resultFilePath(ResultPlace place)
{
    QString name = QString::fromLatin1(kResultFileName);
    if (place == ResultPlace::WorkingDirectory)
        return name;
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

ResultWrite writeResultFile(const QString &text, const QString &path)
{
    ResultWrite result;
    result.path = path;

    const Destination destination = destinationOf(path);
    if (!destination.reason.isEmpty()) {
        result.reason = destination.reason;
        return result;
    }

    // The host reads the file in the system's 8-bit code page.
    QByteArray line = text.toLocal8Bit();
    line.append("\r\n");

    // No direct-write fallback: rewriting the file in place would let a polling
    // host see it empty or torn, so a folder that takes no new file fails.
    // Unbuffered, so that the write itself reaches the system and a full disk
    // shows here; a buffered short line would only be written inside commit(),
    // which does not report that failure.
    QSaveFile file(destination.path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        result.reason = file.errorString();
        return result;
    }
    if (file.write(line) != line.size() || !file.flush()) {
        result.reason = file.errorString();
        file.cancelWriting();
        return result;
    }
    if (!file.commit()) {
        result.reason = file.errorString();
        return result;
    }
    result.ok = true;
    return result;
}

ResultWrite writeResultLine(const QString &text, ResultPlace place)
{
    ResultWrite result = writeResultFile(text, resultFilePath(place));
    if (place == ResultPlace::WorkingDirectory)
        result.path = QDir::current().absoluteFilePath(result.path);
    return result;
}

} // namespace rcx
