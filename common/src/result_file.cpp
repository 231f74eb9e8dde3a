#include "result_file.h"

#include "file_writer.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;

namespace rcx {

QString resultFilePath(ResultPlace place)
{
    QString name = QString::fromLatin1(kResultFileName);
    if (place == ResultPlace::WorkingDirectory)
        return name;
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

ResultWrite writeResultFile(const QString &text, const QString &path)
{
    // The host reads the file in the system's 8-bit code page.
    QByteArray line = text.toLocal8Bit();
    line.append("\r\n");
    // Where the folder takes no new file, the line is written over the
    // existing one in place: the host then still reads a whole line.
    const FileWrite write = writeWholeFile(path, line, InPlaceRewrite::ShortLine);
    return {write.ok, write.path, write.reason, write.held};
}

ResultWrite writeResultLine(const QString &text, ResultPlace place)
{
    ResultWrite result = writeResultFile(text, resultFilePath(place));
    if (place == ResultPlace::WorkingDirectory)
        result.path = QDir(workingDirectoryPath()).absoluteFilePath(result.path);
    return result;
}

} // namespace rcx
