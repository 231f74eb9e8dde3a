#include "runtime_folder.h"

#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace rcx {

namespace {

constexpr char kVariable[] = "XDG_RUNTIME_DIR";

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)

// What a runtime folder must be for Qt to take it as it is: a folder, not a
// link, owned by the user, readable, writable and searchable by the user alone.
bool isRuntimeFolderOf(const QString &path, uint owner)
{
    const QFileInfo info(path);
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    return info.isDir() && !info.isSymLink() && info.ownerId() == owner && info.permissions() == ownerOnly;
}
#endif

} // namespace

StartupRuntimeFolder::StartupRuntimeFolder()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Qt takes no empty or relative path for the folder, as if none were set.
    if (qgetenv(kVariable).startsWith('/'))
        return;
    // Made by the user, so owned by the user: it tells whose /run/user folder to look for.
    m_private = std::make_unique<QTemporaryDir>();
    if (!m_private->isValid()) {
        m_private.reset();
        return;
    }
    const uint user = QFileInfo(m_private->path()).ownerId();
    const QString session = u"/run/user/"_s + QString::number(user);
    if (isRuntimeFolderOf(session, user)) {
        m_private.reset();
        qputenv(kVariable, QFile::encodeName(session));
        return;
    }
    if (isRuntimeFolderOf(m_private->path(), user))
        qputenv(kVariable, QFile::encodeName(m_private->path()));
    else
        m_private.reset();
#endif
}

StartupRuntimeFolder::~StartupRuntimeFolder()
{
    release();
}

void StartupRuntimeFolder::release()
{
    if (!m_private)
        return;
    qunsetenv(kVariable);
    m_private.reset();
}

} // namespace rcx
