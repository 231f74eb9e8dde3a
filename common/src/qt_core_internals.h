#pragma once

// What the suite relies on inside Qt Core's neighbours beyond their public
// API, for the logic libraries, which link Qt Core alone. Its widget-side
// partner is qt_internals.h; test_qt_internals checks both wherever each is
// expected, so that a Qt release that changes one fails the tests.
#include <QString>

namespace rcx::qt_internals {

// Qt's serial port gives no error number for a failed open, only words: on
// Unix it words the failure in the system's own text for the open's errno
// (qt_error_string). This reads the number back from those words, for the
// numbers a serial port's open may meet; 0 for any other text, and on systems
// where the port has no such words.
int serialPortOpenErrorCode(const QString &errorText);

} // namespace rcx::qt_internals
