#include "save_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rcx {

namespace {

QString sizeText(const QSize &size)
{
    return u"%1 \u00d7 %2"_s.arg(size.width()).arg(size.height());
}

// Whether the file type of a filter is an image of pixels, which the size is for.
bool isImageFilter(const QString &filter)
{
    const PictureFormat *format = pictureFormatWithSuffix(filterSuffix(filter));
    return format && format->kind != PictureKind::Pdf && format->kind != PictureKind::Svg;
}

QSpinBox *newSideBox(QWidget *parent, const QString &name, const QString &accessibleName, int value)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    box->setRange(kSmallestImageSide, kLargestImageSide);
    box->setValue(value);
    box->setSuffix(u" px"_s);
    return box;
}

// The width and height boxes of the dialog's size row.
struct ImageSizeRow {
    QSpinBox *width = nullptr;
    QSpinBox *height = nullptr;

    QSize size() const { return {width->value(), height->value()}; }
};

// The row of the dialog that asks the images' size, below the file type: a
// choice of the window's size and a few common ones, and the width and
// height, each editable. The choice follows the two boxes: "Custom" where
// they hold no size on offer. Greyed while the file type chosen is a drawing.
ImageSizeRow addImageSizeRow(QFileDialog &dialog, const SaveRequest &request)
{
    auto *grid = qobject_cast<QGridLayout *>(dialog.layout());
    if (!grid)
        return {};
    const QSize window = request.windowSize.isEmpty() ? request.imageSize : request.windowSize;
    QList<QSize> sizes{window};
    for (const QSize &common : commonImageSizes())
        if (common != window)
            sizes.append(common);

    auto *row = new QWidget(&dialog);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *preset = new QComboBox(row);
    preset->setObjectName(u"imageSizePreset"_s);
    preset->setAccessibleName(u"Image size"_s);
    preset->addItem(u"Window, %1"_s.arg(sizeText(window)), window);
    for (qsizetype index = 1; index < sizes.size(); ++index)
        preset->addItem(sizeText(sizes[index]), sizes[index]);
    preset->addItem(u"Custom"_s);
    ImageSizeRow boxes{
        newSideBox(row, u"imageWidth"_s, u"Image width in pixels"_s, request.imageSize.width()),
        newSideBox(row, u"imageHeight"_s, u"Image height in pixels"_s, request.imageSize.height())};
    layout->addWidget(preset);
    layout->addWidget(boxes.width);
    layout->addWidget(new QLabel(u"\u00d7"_s, row));
    layout->addWidget(boxes.height);
    layout->addWidget(new QLabel(u"(PNG, JPEG, BMP)"_s, row));
    layout->addStretch();
    auto *label = new QLabel(u"Image si&ze:"_s, &dialog);
    label->setBuddy(preset);
    const int at = grid->rowCount();
    grid->addWidget(label, at, 0);
    grid->addWidget(row, at, 1, 1, grid->columnCount() - 1);

    const auto showPreset = [preset, sizes, boxes] {
        const qsizetype index = sizes.indexOf(boxes.size());
        const QSignalBlocker quiet(preset);
        preset->setCurrentIndex(index < 0 ? preset->count() - 1 : int(index));
    };
    showPreset();
    QObject::connect(preset, &QComboBox::activated, row, [preset, boxes, showPreset](int index) {
        const QSize chosen = preset->itemData(index).toSize();
        if (chosen.isEmpty())
            return;
        boxes.width->setValue(chosen.width());
        boxes.height->setValue(chosen.height());
        showPreset();
    });
    QObject::connect(boxes.width, &QSpinBox::valueChanged, row, showPreset);
    QObject::connect(boxes.height, &QSpinBox::valueChanged, row, showPreset);
    const auto greyForType = [label, row](const QString &filter) {
        label->setEnabled(isImageFilter(filter));
        row->setEnabled(isImageFilter(filter));
    };
    greyForType(request.filters.value(0));
    QObject::connect(&dialog, &QFileDialog::filterSelected, row, greyForType);
    return boxes;
}

} // namespace

const QList<QSize> &commonImageSizes()
{
    static const QList<QSize> sizes{{640, 480},   {800, 600},   {1024, 768},  {1280, 720},
                                    {1280, 1024}, {1920, 1080}, {2560, 1440}, {3840, 2160}};
    return sizes;
}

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
    const ImageSizeRow imageSize =
        request.imageSize.isEmpty() ? ImageSizeRow() : addImageSizeRow(dialog, request);

    if (!(run ? run(dialog) : dialog.exec() == QDialog::Accepted))
        return {};
    // The file type finally chosen gives the suffix, however it was chosen.
    dialog.setDefaultSuffix(filterSuffix(dialog.selectedNameFilter()));
    return {dialog.selectedFiles().value(0),
            std::max(0, int(request.filters.indexOf(dialog.selectedNameFilter()))),
            imageSize.width ? imageSize.size() : request.imageSize};
}

} // namespace rcx
