#pragma once

#include <QByteArray>
#include <QString>

namespace rcx {

// What the writer may do where the folder takes no new file (not writable by
// the user, or on a read-only mount) while the file itself is writable.
enum class InPlaceRewrite {
    Never,     // the write fails with the system's reason; the file stays byte for byte
    ShortLine, // the content (result.log's one line) is written over the start of the file, then cut to it
};

struct FileWrite {
    bool ok = false;
    QString path;   // the file that was (or should have been) written, as the caller named it
    QString reason; // the system's words for a failure; empty on success
    // Failed only because another program has the file open and shares no
    // writing with others (a reader, for a moment): worth trying again shortly.
    bool held = false;
};

// Replaces the file at path with exactly content, or leaves it as it was.
//
// The content goes to a file of its own in the target's folder, written
// unbuffered and synced, every step checked, and only then takes the target's
// name in one step: a reader sees the older file or the new one, never a part.
// A failed write leaves nothing it made. A symbolic link is followed once, to a
// regular file (replaced in its own folder, the link kept) or to a place where
// nothing exists yet (the file is made); what was found is what gets replaced,
// so a name changed meanwhile never leads the write elsewhere. A directory, a
// FIFO or a device, or a link to one, is refused and left alone; a FIFO is
// never opened, so no write waits for a reader.
//
// With InPlaceRewrite::ShortLine, and only where the folder refuses the new
// file, an existing regular file is rewritten in place: the content in one
// write over its start, padded with blanks to the old length (a longer line
// first makes room with blanks after the old content), then the file cut to
// the content's length, then synced. A reader polling it sees the old content
// or the new line, either perhaps followed by blanks, never zero bytes nor the
// rest of the old line.
// On Windows, where a replace fails while a reader holds the file and makes a
// reader's open fail just after it, ShortLine rewrites every existing file of
// up to 64 KiB in place (planInPlaceRewrite(): the new line padded with blanks
// to the older length, then the cut), through a handle that shares reading,
// writing and deletion and is open only for those writes; a new file is made
// whole under a scratch name that goes when its handle closes, and gets the
// target's name as a second link just before. A reader sees the old line or
// the new one, whole, either perhaps followed by blanks. A program holding the
// file without sharing its writing makes the write fail with held set, and
// nothing is changed; no rename is tried there.
FileWrite writeWholeFile(const QString &path, const QByteArray &content,
                         InPlaceRewrite mode = InPlaceRewrite::Never);

// The absolute path of the working directory, also after it was removed
// (where the system no longer answers getcwd): the path it had.
QString workingDirectoryPath();

} // namespace rcx
