#pragma once

#include <QString>

#include <functional>

class QPrintDialog;
class QPrinter;
class QWidget;

namespace rcx {

// Asks where to print, in Qt's print dialog: a printer, or a PDF file, which
// it proposes in the working directory under the document's name, as a save
// proposes its file there. A relative file name is the working directory's
// too (Qt's own dialog would print it in the home folder): Print turns it
// into the path it stands for, in the field, so that Qt's question before
// replacing a file is about the file that is written. True when the user
// chose Print.
//
// Qt's dialog opens the file it is given for writing before it accepts, to see
// that it can: a FIFO there would hold the window until some reader came, and
// a device would be opened for nothing. A name that is there but is no
// regular file, nor a folder (which Qt refuses itself), or a file that cannot
// be written, is refused in the dialog with a warning before Qt looks at it,
// and the dialog stays open.
// `run` shows the dialog and tells whether it was accepted; tests pass their
// own so that no modal loop runs.
bool choosePrinter(QWidget *parent, QPrinter &printer, const std::function<bool(QPrintDialog &)> &run = {});

// Why a print to this file is refused before Qt's own check looks at it: the
// name is taken by something that is not a regular file (a FIFO, a device, a
// socket, or a link to one), or the file cannot be opened for writing, or
// made where it is not yet (the system's reason: a missing folder, one the
// user may not write). Nothing is left behind by the try. Empty when the file
// may be written or made, and for a folder, which Qt refuses itself.
QString printFileRefusal(const QString &path);

} // namespace rcx
