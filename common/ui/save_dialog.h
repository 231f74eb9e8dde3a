#pragma once

#include "picture_formats.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class QFileDialog;
class QWidget;

namespace rcx {

// What a save dialog is asked: its title, the file types offered (the first
// chosen at the start, each as "Name (*.suffix)") and the name proposed.
struct SaveRequest {
    QString title;
    QStringList filters;
    QString suggestedName;
};

// What the user answered: the path typed or picked, and the file type chosen.
struct SaveChoice {
    // From a path alone: the first file type offered. Not explicit, so that a
    // chooser may answer with the path.
    SaveChoice(QString chosenPath = {}, int chosenType = 0) : path(std::move(chosenPath)), type(chosenType) {}
    QString path; // empty when cancelled
    int type = 0; // the index of the chosen file type among the request's filters
};

// Asks where to save; the chosen path (empty when cancelled) and type. A name
// typed without a dot gets the suffix of the chosen file type, so that the
// dialog asks before replacing that file. The dialog leaves nothing behind: no
// history, no settings file in the user's home folder. `run` shows the dialog
// and tells whether it was accepted; tests pass their own so that no modal loop runs.
SaveChoice chooseSavePath(QWidget *parent, const SaveRequest &request,
                          const std::function<bool(QFileDialog &)> &run = {});

// The types as the dialog's filters, in the same order.
QStringList fileDialogFilters(const QList<FileType> &types);

// The suffix of a file type "Name (*.suffix)", without the dot; empty when it names none.
QString filterSuffix(const QString &filter);

} // namespace rcx
