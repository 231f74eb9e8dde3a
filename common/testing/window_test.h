#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace rcx::testing {

// Window tests run on the offscreen platform unless told otherwise; call it
// from the test class's static initMain().
inline void useOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// FIFOs, devices such as /dev/zero and symbolic links that every program
// follows are Unix file kinds; on Windows the rows made of them are skipped.
#ifdef Q_OS_UNIX
inline constexpr bool kUnixFileKinds = true;
#else
inline constexpr bool kUnixFileKinds = false;
#endif

// A FIFO at the path; false where the system has none.
inline bool makeFifo(const QString &path)
{
#ifdef Q_OS_UNIX
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
#else
    Q_UNUSED(path);
    return false;
#endif
}

// Windows' attributes that keep a file out of a listing of normal files.
enum class FileAttribute { Hidden, System };

// Gives the file that attribute, as `attrib +h` or `attrib +s` does; false
// where the system has no such attribute (on Unix a hidden file is a dot name).
inline bool setFileAttribute(const QString &path, FileAttribute attribute)
{
#ifdef Q_OS_WIN
    const QString native = QDir::toNativeSeparators(path);
    const auto *name = reinterpret_cast<LPCWSTR>(native.utf16());
    const DWORD before = GetFileAttributesW(name);
    const DWORD added = attribute == FileAttribute::Hidden ? FILE_ATTRIBUTE_HIDDEN : FILE_ATTRIBUTE_SYSTEM;
    return before != INVALID_FILE_ATTRIBUTES &&
           SetFileAttributesW(name, (before & ~FILE_ATTRIBUTE_NORMAL) | added);
#else
    Q_UNUSED(path);
    Q_UNUSED(attribute);
    return false;
#endif
}

// A fresh temporary working directory for one test, left again on destruction.
class WorkingDirectory
{
public:
    WorkingDirectory() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~WorkingDirectory() { QDir::setCurrent(m_previous); }
    WorkingDirectory(const WorkingDirectory &) = delete;
    WorkingDirectory &operator=(const WorkingDirectory &) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // The bytes of a file in the directory; empty, with exists() false, when absent.
    QByteArray read(const QString &name) const
    {
        QFile file(filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool exists(const QString &name) const { return QFile::exists(filePath(name)); }
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

private:
    QString m_previous;
    QTemporaryDir m_dir;
};

} // namespace rcx::testing
