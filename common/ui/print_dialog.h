#pragma once

#include <QString>

#include <functional>

class QPrintDialog;
class QPrinter;
class QWidget;

namespace rcx {

// Asks where to print, in Qt's print dialog: a printer, or a PDF file, which
// it proposes in the working directory under the document's name, as a save
// proposes its file there. True when the user chose Print.
//
// Qt's dialog opens the file it is given for writing before it accepts, to see
// that it can: a FIFO there would hold the window until some reader came, and
// a device would be opened for nothing. A name that is there but is no
// regular file, nor a folder (which Qt refuses itself), is refused in the
// dialog with a warning before Qt looks at it, and the dialog stays open.
// `run` shows the dialog and tells whether it was accepted; tests pass their
// own so that no modal loop runs.
bool choosePrinter(QWidget *parent, QPrinter &printer, const std::function<bool(QPrintDialog &)> &run = {});

// Why a print to this file is refused before anything opens it: the name is
// taken by something that is not a regular file (a FIFO, a device, a socket,
// or a link to one). Empty when the file may be written or made.
QString printFileRefusal(const QString &path);

} // namespace rcx
