#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QFileDialog;
class QWidget;

namespace rcx::plotwell {

// What a save dialog is asked: its title, the file types offered (the first
// chosen at the start, each as "Name (*.suffix)") and the name proposed.
struct SaveRequest {
    QString title;
    QStringList filters;
    QString suggestedName;
};

// Asks where to save; the chosen path, empty when cancelled. A name typed
// without a suffix gets the suffix of the chosen file type. The dialog leaves
// nothing behind: no history, no settings file in the user's home folder.
// `run` shows the dialog and tells whether it was accepted; tests pass their
// own so that no modal loop runs.
QString chooseSavePath(QWidget *parent, const SaveRequest &request,
                       const std::function<bool(QFileDialog &)> &run = {});

// The suffix of a file type "Name (*.suffix)", without the dot; empty when it names none.
QString filterSuffix(const QString &filter);

} // namespace rcx::plotwell
