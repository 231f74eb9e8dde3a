#pragma once

#include <QString>

namespace rcx {

// Where a program leaves its result file.
enum class ResultPlace {
    WorkingDirectory,    // the bare name, relative to the current directory
    ExecutableDirectory, // beside the running executable
};

struct ResultWrite {
    bool ok = false;
    QString path;      // the file that was (or should have been) written
    QString reason;    // the system's words for a failure; empty on success
    bool held = false; // failed only because another program holds the file for now (Windows)
};

inline constexpr char kResultFileName[] = "result.log";

QString resultFilePath(ResultPlace place);

// Replaces result.log with exactly one line: the text, then CR LF, through
// writeWholeFile(): a reader polling the file sees the old line or the new
// one, never a part; links are followed to a regular file or to a place where
// nothing exists yet; a directory, a FIFO or a device is refused and left
// alone; on any failure (a full disk) the older file stays byte for byte.
// Where the folder takes no new file but result.log is writable, the line is
// written over the old one in place, so that the result still reaches the host;
// on Windows an existing result.log is always rewritten so, for a host that
// polls it or a program that holds it open (see writeWholeFile()), and a
// reader that shares no writing makes the write fail with held set while it
// has the file open.
ResultWrite writeResultLine(const QString &text, ResultPlace place);

// The same, into an explicit path; the programs go through the overload above.
ResultWrite writeResultFile(const QString &text, const QString &path);

} // namespace rcx
