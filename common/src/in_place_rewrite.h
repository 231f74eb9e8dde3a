#pragma once

#include <QByteArray>
#include <QList>

namespace rcx {

// One write of the in-place rewrite: bytes at an offset of the file.
struct RewriteWrite {
    qint64 offset = 0;
    QByteArray bytes;
};

// How a short file (result.log's one line) is rewritten in place, so that a
// reader who opens it at any moment, and a writer ended at any moment, leaves
// or sees the older line or the new one, whole, followed at most by blanks:
//  - where the new line is the longer, the file first grows by blanks after
//    the older line (a full disk shows here, before the older line is
//    touched), unless it is empty;
//  - then the new line goes over the start in one write, padded with blanks to
//    the older length;
//  - then the file is cut to the new line's length.
// Blanks after the CR LF are what every trim removes, and what a reader of the
// first line (fgets, Line Input) never reaches.
struct RewritePlan {
    QList<RewriteWrite> writes; // in order
    qint64 length = 0;          // the file's length once it is cut
};

RewritePlan planInPlaceRewrite(qint64 olderLength, const QByteArray &content);

} // namespace rcx
