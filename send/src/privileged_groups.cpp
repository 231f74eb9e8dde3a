/*
 * Gathers the groups that sudo's configuration names and judges a group against them. The paths
 * from systemSudoersFiles suit sudoerGroups, whose result fits the second parameter of
 * isPrivilegedGroup. Nothing read is kept between calls, so a changed configuration counts from
 * the next reading on.
 */
#include "privileged_groups.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace rcx::send {

QStringList systemSudoersFiles(const QString &etcFolder)
{
    // The main file is listed without a look at whether it exists; sudoerGroups passes over a path
    // it cannot open.
    QStringList files = {etcFolder + u"/sudoers"_s};
    const QDir folder(etcFolder + u"/sudoers.d"_s);
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
        if (!name.contains(u'.') && !name.endsWith(u'~'))
            files.append(folder.filePath(name));
    }
    return files;
}

QStringList sudoerGroups(const QStringList &sudoersFiles)
{
    QStringList groups;
    for (const QString &path : sudoersFiles) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        while (!file.atEnd()) {
            const QString line = QString::fromLocal8Bit(file.readLine()).trimmed();
            if (!line.startsWith(u'%'))
                continue;
            // %group, or %#gid, up to the first blank; a backslash quotes a blank in the name.
            QString name;
            for (qsizetype i = 1; i < line.size() && !line.at(i).isSpace(); ++i) {
                if (line.at(i) == u'\\' && i + 1 < line.size())
                    ++i;
                name += line.at(i);
            }
            if (!name.isEmpty() && !groups.contains(name))
                groups.append(name);
        }
    }
    return groups;
}

bool isPrivilegedGroup(const QString &group, const QStringList &sudoers)
{
    static const QStringList kPrivileged = {u"root"_s, u"sudo"_s,   u"wheel"_s, u"admin"_s, u"staff"_s,
                                            u"disk"_s, u"shadow"_s, u"adm"_s,   u"kmem"_s};
    // Both comparisons are exact and heed case.
    return kPrivileged.contains(group) || sudoers.contains(group);
}

} // namespace rcx::send
