/*
 * Runs Qt's own save dialog and turns its outcome into a path and the index of a file type. The
 * default suffix follows the name filter: it comes from the first filter before the dialog shows,
 * changes with each filter selected, and is set again after acceptance, since selectedFiles() adds
 * it to a name without one. Cancelling gives an empty path.
 */
#include "save_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rcx {

QString filterSuffix(const QString &filter)
{
    // "Name (*.png)" gives "png". The capture ends at a blank or a bracket, so "(*.jpg *.jpeg)"
    // gives "jpg".
    static const QRegularExpression kSuffix(u"\\(\\*\\.([^ )]+)"_s);
    const QRegularExpressionMatch match = kSuffix.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

QStringList fileDialogFilters(const QList<FileType> &types)
{
    QStringList filters;
    for (const FileType &type : types)
        filters.append(type.filter());
    return filters;
}

SaveChoice chooseSavePath(QWidget *parent, const SaveRequest &request,
                          const std::function<bool(QFileDialog &)> &run)
{
    // Qt's own dialog, not the desktop's: a desktop dialog keeps its own list of recent files.
    QFileDialog dialog(parent, request.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(request.filters);
    dialog.setDefaultSuffix(filterSuffix(request.filters.value(0)));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString &filter) { dialog.setDefaultSuffix(filterSuffix(filter)); });
    dialog.setDirectory(QDir::currentPath());
    dialog.selectFile(request.suggestedName);

    if (!(run ? run(dialog) : dialog.exec() == QDialog::Accepted))
        return {};
    // The file type finally chosen gives the suffix, however it was chosen.
    dialog.setDefaultSuffix(filterSuffix(dialog.selectedNameFilter()));
    // A filter that is not in the list has index -1, which becomes 0, the first type.
    return {dialog.selectedFiles().value(0),
            std::max(0, int(request.filters.indexOf(dialog.selectedNameFilter())))};
}

} // namespace rcx
