// The writer where the system offers no descriptor-relative calls (Windows):
// Qt's save file, unbuffered, every step checked. Links are followed here by
// their paths, and a folder that takes no new file fails whatever the mode.
#include "file_writer.h"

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

// Only the file's type is looked at, never its content: a device must not be replaced by a file.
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

FileWrite writeWholeFile(const QString &path, const QByteArray &content, InPlaceRewrite mode)
{
    Q_UNUSED(mode);
    FileWrite result;
    result.path = path;
    const Destination destination = destinationOf(path);
    if (!destination.reason.isEmpty()) {
        result.reason = destination.reason;
        return result;
    }
    // Unbuffered, so that the write itself reaches the system and a full disk
    // shows here, not inside commit().
    QSaveFile file(destination.path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        result.reason = file.errorString();
        return result;
    }
    if (file.write(content) != content.size() || !file.flush()) {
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

QString workingDirectoryPath()
{
    return QDir::currentPath();
}

} // namespace rcx
