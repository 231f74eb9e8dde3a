#include "result_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

namespace rcx {

QString resultFilePath(ResultPlace place)
{
    const QString name = QString::fromLatin1(kResultFileName);
    if (place == ResultPlace::WorkingDirectory)
        return name;
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

ResultWrite writeResultFile(const QString &text, const QString &path)
{
    ResultWrite result;
    result.path = path;

    // The host reads the file in the system's 8-bit code page.
    QByteArray line = text.toLocal8Bit();
    line.append("\r\n");

    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) {
        result.reason = file.errorString();
        return result;
    }
    if (file.write(line) != line.size()) {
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

ResultWrite WriteResult(const QString &text, ResultPlace place)
{
    ResultWrite result = writeResultFile(text, resultFilePath(place));
    if (place == ResultPlace::WorkingDirectory)
        result.path = QDir::current().absoluteFilePath(result.path);
    return result;
}

} // namespace rcx
