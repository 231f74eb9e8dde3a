#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace rcx::send {

// A lock file is a line or three; what is read of one stops here.
inline constexpr qint64 kLongestLockFile = 1024;

// A program makes its lock file first and writes its process number into it
// right after: an empty lock younger than this may be one being written, and
// is looked at again once it is this old.
inline constexpr int kLockWriteMomentMs = 250;

// The folders where serial programs keep a port's lock file (LCK..ttyS0), in
// the order Qt's serial port component tries them.
QStringList serialLockFolders();

// The lock file of a port in the first of the folders that may hold one,
// whether or not it exists; empty where ports have no lock files (Windows).
QString serialLockFile(const QString &portName, const QStringList &folders = serialLockFolders());

// The process a lock file's content names, in each form serial programs
// write: the process number as text, alone or padded to ten characters and
// a line end (the UUCP form of serial terminals), followed by a blank and
// the program's and the user's name (as minicom and its kin write it), or
// by the program's and the host's name on lines of their own (Qt's form),
// or as a binary four-byte number. 0 when it names none.
qint64 lockFilePid(const QByteArray &content);

// Whether a process with that number runs, this program included. One this
// program may not signal runs too (PID 1, another user's program).
bool processIsAlive(qint64 pid);

// What a port's lock file turned out to be.
enum class LockState {
    Free,           // there is none
    Dangling,       // a link to nothing: no lock
    Held,           // it names a process that runs
    Stale,          // it names a process that no longer runs
    NamesNoProcess, // a plain file that names no process: empty, no number, 0
    NotALockFile,   // a folder, a FIFO, a device or a socket, or a link to one
    Unreadable,     // a plain file that could not be read
    Unremovable,    // stale or dangling, but it could not be removed
};

// What kind of file stands at a lock file's place, or where its link leads.
enum class LockFileKind { PlainFile, Folder, Fifo, Device, Socket };

struct PortLock {
    LockState state = LockState::Free;
    QString file;                                // where the lock file is (or would be)
    qint64 pid = 0;                              // the process it names, when it names one
    bool empty = false;                          // it holds nothing at all
    LockFileKind kind = LockFileKind::PlainFile; // what it is, or what its link leads to
    QString linkTarget;                          // where it leads, when it is a symbolic link
    QString reason;                              // Unreadable, Unremovable: the system's words

    // Whether, as clearPortLock() leaves it, it keeps this program off the
    // port: all but no lock and a stale one, which is gone by then.
    bool refusesPort() const { return state != LockState::Free && state != LockState::Stale; }
};

// What stands at a lock file's place. Only a plain file is opened, never a
// FIFO or a device, and no more than kLongestLockFile bytes of it are read.
PortLock inspectLockFile(const QString &lockFile);

// The port's lock file as this program finds it before it opens the port,
// with what no program holds cleared away as lock-honouring serial programs
// do: a lock whose process is gone and a link to nothing are removed
// (Stale and Free then). Another program's live lock is never taken for
// stale because its form or its program name differs; an empty one that
// was just made is looked at again a moment later.
PortLock clearPortLock(const QString &portName, const QStringList &folders = serialLockFolders());

} // namespace rcx::send
