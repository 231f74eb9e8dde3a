#pragma once

#include "picture_formats.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class QFileDialog;
class QWidget;

namespace rcx {

// What a save dialog is asked: its title, the file types offered (the first
// chosen at the start, each as "Name (*.suffix)") and the name proposed; for
// a picture, the size in pixels of its images (PNG, JPEG, BMP) to offer, and
// the window's, which the dialog offers among a few common sizes.
struct SaveRequest {
    QString title;
    QStringList filters;
    QString suggestedName;
    QSize imageSize{};  // none: the dialog asks no size
    QSize windowSize{}; // the "Window" size offered; none: imageSize's
};

// What the user answered: the path typed or picked, the file type chosen and,
// where asked, the images' size.
struct SaveChoice {
    // From a path alone: the first file type offered. Not explicit, so that a
    // chooser may answer with the path.
    SaveChoice(QString chosenPath = {}, int chosenType = 0, QSize chosenImageSize = {})
        : path(std::move(chosenPath)), type(chosenType), imageSize(chosenImageSize)
    {
    }
    QString path;    // empty when cancelled
    int type = 0;    // the index of the chosen file type among the request's filters
    QSize imageSize; // in pixels; none where not asked
};

// The sizes a save dialog offers for images beside the window's, in pixels.
const QList<QSize> &commonImageSizes();
// The largest width or height it takes, in pixels.
inline constexpr int kLargestImageSide = 8000;
inline constexpr int kSmallestImageSide = 100;

// Asks where to save; the chosen path (empty when cancelled) and type, and the
// size where asked: a row of the dialog (`imageSizePreset`, `imageWidth`,
// `imageHeight`), greyed while a file type that is not an image is chosen. A name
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
