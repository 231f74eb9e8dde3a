#include "print_dialog.h"

#include "file_writer.h"
#include "qt_internals.h"
#include "toolkit.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>

using namespace Qt::StringLiterals;

namespace rcx {
namespace {

// The file a name typed into the dialog stands for: a relative one in the
// working directory.
QString printFilePath(const QString &typed)
{
    return QDir::cleanPath(QDir(workingDirectoryPath()).absoluteFilePath(typed));
}

// Qt proposes the home folder unless the working directory lies below it.
void proposeWorkingDirectory(QPrintDialog &dialog, const QPrinter &printer)
{
    QLineEdit *field = qt_internals::printDialogFileField(dialog);
    if (!field || !printer.outputFileName().isEmpty())
        return;
    const QString name = printer.docName().isEmpty() ? u"print"_s : printer.docName();
    field->setText(QDir::toNativeSeparators(printFilePath(name + u".pdf"_s)));
}

// Print asks Qt's check of the fields, which opens the file, only for a name
// that may be opened, and with the path that is printed to.
void checkFileBeforeQt(QPrintDialog &dialog)
{
    QLineEdit *field = qt_internals::printDialogFileField(dialog);
    QDialogButtonBox *buttons = qt_internals::printDialogButtons(dialog);
    if (!field || !buttons)
        return;
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, nullptr);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, field] {
        // An empty name is Qt's to refuse.
        if (field->isEnabled() && !field->text().isEmpty()) {
            const QString path = printFilePath(QDir::fromNativeSeparators(field->text()));
            field->setText(QDir::toNativeSeparators(path));
            const QString refusal = printFileRefusal(path);
            if (!refusal.isEmpty()) {
                toolkit().showWarning(&dialog, refusal + u"\nPlease choose a different file name."_s);
                return;
            }
        }
        if (!qt_internals::runPrintDialogCheck(dialog))
            dialog.accept();
    });
}

// The system's reason when the file cannot be opened for writing, or made;
// a file made for the try is removed again.
QString writeRefusal(const QString &path, bool exists)
{
    QFile file(path);
    if (!file.open(exists ? QIODevice::WriteOnly | QIODevice::Append
                          : QIODevice::WriteOnly | QIODevice::NewOnly))
        return u"%1 cannot be written: %2."_s.arg(QDir::toNativeSeparators(path), file.errorString());
    file.close();
    if (!exists)
        file.remove();
    return {};
}

} // namespace

QString printFileRefusal(const QString &path)
{
    const QFileInfo info(path);
    // A link to nothing is Qt's check's to make.
    if (!info.exists())
        return info.isSymLink() ? QString() : writeRefusal(path, false);
    // A folder Qt's dialog refuses itself.
    if (info.isDir())
        return {};
    if (info.isFile())
        return writeRefusal(path, true);
    const QString shown = QDir::toNativeSeparators(path);
    if (info.isSymLink())
        return u"%1 links to %2, which is not a regular file."_s.arg(
            shown, QDir::toNativeSeparators(info.symLinkTarget()));
    return u"%1 is not a regular file."_s.arg(shown);
}

bool choosePrinter(QWidget *parent, QPrinter &printer, const std::function<bool(QPrintDialog &)> &run)
{
    QPrintDialog dialog(&printer, parent);
    // A picture is one page: there is no range of pages to choose, nor copies to collate.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    proposeWorkingDirectory(dialog, printer);
    checkFileBeforeQt(dialog);
    return run ? run(dialog) : dialog.exec() == QDialog::Accepted;
}

} // namespace rcx
