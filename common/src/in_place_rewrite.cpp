#include "in_place_rewrite.h"

namespace rcx {

namespace {

QByteArray blanks(qint64 count)
{
    return QByteArray(qsizetype(count), ' ');
}

} // namespace

RewritePlan planInPlaceRewrite(qint64 olderLength, const QByteArray &content)
{
    RewritePlan plan;
    const qint64 length = content.size();
    // An empty file has no line to keep whole while it grows.
    if (length > olderLength && olderLength > 0)
        plan.writes.append({olderLength, blanks(length - olderLength)});
    plan.writes.append({0, olderLength > length ? content + blanks(olderLength - length) : content});
    plan.length = length;
    return plan;
}

} // namespace rcx
