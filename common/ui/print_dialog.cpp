#include "print_dialog.h"

#include "file_writer.h"
#include "toolkit.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>

using namespace Qt::StringLiterals;

namespace rcx {
namespace {

// Qt's own print dialog (not the platform's native one) names its output file
// field so; the native dialogs have none, and keep their own ways.
QLineEdit *outputFileField(QPrintDialog &dialog)
{
    return dialog.findChild<QLineEdit *>(u"filename"_s);
}

// Qt proposes the home folder unless the working directory lies below it.
void proposeWorkingDirectory(QPrintDialog &dialog, const QPrinter &printer)
{
    QLineEdit *field = outputFileField(dialog);
    if (!field || !printer.outputFileName().isEmpty())
        return;
    const QString name = printer.docName().isEmpty() ? u"print"_s : printer.docName();
    field->setText(QDir::toNativeSeparators(QDir(workingDirectoryPath()).filePath(name + u".pdf"_s)));
}

// Print asks Qt's check of the fields, which opens the file, only for a name
// that may be opened.
void refuseSpecialFiles(QPrintDialog &dialog)
{
    QLineEdit *field = outputFileField(dialog);
    auto *buttons = dialog.findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly);
    if (!field || !buttons)
        return;
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, nullptr);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, field] {
        if (field->isEnabled()) {
            // Qt checks the name as typed, then prints a relative one in the home folder.
            const QString typed = field->text();
            QString refusal = printFileRefusal(typed);
            if (refusal.isEmpty() && QDir::isRelativePath(typed))
                refusal = printFileRefusal(QDir::home().filePath(typed));
            if (!refusal.isEmpty()) {
                toolkit().showWarning(&dialog, refusal + u"\nPlease choose a different file name."_s);
                return;
            }
        }
        if (!QMetaObject::invokeMethod(&dialog, "_q_checkFields"))
            dialog.accept();
    });
}

} // namespace

QString printFileRefusal(const QString &path)
{
    const QFileInfo info(path);
    // A folder Qt's dialog refuses itself; a name not there yet, or a link to nothing, is made.
    if (!info.exists() || info.isFile() || info.isDir())
        return {};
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
    refuseSpecialFiles(dialog);
    return run ? run(dialog) : dialog.exec() == QDialog::Accepted;
}

} // namespace rcx
