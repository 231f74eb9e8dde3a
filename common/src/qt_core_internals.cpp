/*
 * Recovers an errno by wording each candidate code anew and comparing the result with the given
 * text.
 */
#include "qt_core_internals.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#endif

namespace rcx::qt_internals {

int serialPortOpenErrorCode(const QString &errorText)
{
#ifdef Q_OS_UNIX
    for (const int code : {ENOENT, EACCES, EBUSY, EIO, ENXIO, ENODEV, ENOTTY, EAGAIN}) {
        // Matches only while both texts are worded in the same language.
        if (errorText == qt_error_string(code))
            return code;
    }
#else
    Q_UNUSED(errorText);
#endif
    return 0;
}

} // namespace rcx::qt_internals
