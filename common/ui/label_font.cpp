#include "label_font.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace rcx {

namespace {

bool installed(QStringView family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

// False for a bitmap face such as Windows' MS Sans Serif: it has a few fixed
// sizes, and every size asked for is drawn in the nearest of them.
bool scalesSmoothly(const QFont &font)
{
    const QFontInfo drawn(font);
    return QFontDatabase::isSmoothlyScalable(drawn.family(), drawn.styleName());
}

// Smoothed on Windows, so that GDI draws a face's outlines rather than the
// bitmaps it may carry for some sizes (wine's Tahoma has such, with gaps in
// their strokes, and cut tops). The hinting is left as Qt's default, so that
// every text of a program is set by one font engine (GDI at 96 dpi,
// DirectWrite on a scaled screen): two engines for one face and size share
// Qt's glyphs, and letters placed by the one's advances with the other's
// glyphs stand unevenly ("m essage").
#ifdef Q_OS_WIN
QFont smoothed(QFont font)
{
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}
#else
QFont smoothed(const QFont &font)
{
    return font;
}
#endif

// The ink a line of text leaves in the font on a screen of the scale given,
// in grey levels summed.
qint64 inkOf(const QFont &font, const QString &text, qreal scale)
{
    const QFontMetrics metrics(font);
    QImage image(QSize(metrics.horizontalAdvance(text) + 4, metrics.height() + 4) * scale,
                 QImage::Format_Grayscale8);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(2, 2 + metrics.ascent(), text);
    painter.end();
    qint64 ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            ink += 255 - line[x];
    }
    return ink;
}

} // namespace

QFont scalableSansFont(double pointSize, bool bold)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
#ifdef Q_OS_WIN
    // Windows' own sans faces that draw every size, in the order they came with it.
    for (const QStringView family : {u"Microsoft Sans Serif", u"Tahoma", u"Segoe UI"}) {
        if (installed(family) && QFontDatabase::isSmoothlyScalable(family.toString())) {
            font = QFont(family.toString());
            break;
        }
    }
#endif
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return smoothed(font);
}

QFont labelFont(QStringView family, double pointSize, bool bold)
{
    if (!installed(family))
        return scalableSansFont(pointSize, bold);
    QFont font(family.toString());
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return smoothed(font);
}

QFont scalableFont(QStringView family, double pointSize, bool bold)
{
    const QFont font = labelFont(family, pointSize, bold);
    return scalesSmoothly(font) ? font : scalableSansFont(pointSize, bold);
}

namespace {

bool fitsInside(const QLabel *label, const QFont &font)
{
    const QRectF box = label->contentsRect();
    const QFontMetricsF metrics(font);
    const QRectF needed = metrics.boundingRect(QRectF(0, 0, box.width(), 1e6),
                                               Qt::TextWordWrap | int(label->alignment()), label->text());
    if (needed.width() > box.width() + 0.5 || needed.height() > box.height() + 0.5)
        return false;
    // The measurement above breaks a word that is too long anywhere; a label
    // breaks only between words, so every word must fit a line on its own.
    const QStringList words = label->text().split(u' ', Qt::SkipEmptyParts);
    for (const QString &word : words) {
        if (metrics.horizontalAdvance(word) > box.width() + 0.5)
            return false;
    }
    return true;
}

} // namespace

QFont shrinkFontToFit(QFont font, const std::function<bool(const QFont &)> &fits, double smallestPointSize)
{
    if (fits(font))
        return font;
    // Smaller sizes of a bitmap face are drawn in the same fixed size: the
    // caption takes a face that does shrink.
    if (!scalesSmoothly(font))
        font = scalableSansFont(font.pointSizeF(), font.bold());
    while (!fits(font) && font.pointSizeF() > smallestPointSize)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    return font;
}

bool drawsBold(const QFont &font, qreal scale)
{
    if (!font.bold())
        return false;
    // Asked once per face and size: the answer is the face's.
    static QHash<QString, bool> answers;
    const QFontInfo drawn(font);
    const QString key =
        u"%1/%2/%3/%4"_s.arg(drawn.family(), drawn.styleName()).arg(drawn.pixelSize()).arg(scale);
    const auto known = answers.constFind(key);
    if (known != answers.constEnd())
        return *known;
    // Bold stems are about half as wide again as regular ones.
    static const QString kSample = u"Hlmnoe"_s;
    QFont regular = font;
    regular.setBold(false);
    const bool bold = inkOf(font, kSample, scale) * 100 >= inkOf(regular, kSample, scale) * 115;
    answers.insert(key, bold);
    return bold;
}

namespace {

// Draws a label's caption in the regular face twice, one pixel apart, as the
// system itself emboldens a face that has no bold: for a face whose bold is
// no heavier than its regular (wine's Tahoma Bold has regular outlines, and
// bold bitmaps up to 16 pixels only).
class StruckTwice : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *label = qobject_cast<QLabel *>(watched);
        if (event->type() != QEvent::Paint || !label || label->frameShape() != QFrame::NoFrame)
            return false;
        QPainter painter(label);
        QFont regular = label->font();
        regular.setBold(false);
        painter.setFont(regular);
        painter.setPen(label->palette().color(label->foregroundRole()));
        const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
        const QRect box = label->contentsRect();
        painter.drawText(box, flags, label->text());
        painter.drawText(box.translated(1, 0), flags, label->text());
        return true;
    }
};

} // namespace

void fitFontToBox(QLabel *label)
{
    label->setFont(
        shrinkFontToFit(label->font(), [label](const QFont &font) { return fitsInside(label, font); }));
    if (label->font().bold() && !drawsBold(label->font(), label->devicePixelRatioF())) {
        static StruckTwice *const struckTwice = new StruckTwice(QCoreApplication::instance());
        label->installEventFilter(struckTwice);
    }
}

void fitFontToButton(QPushButton *button)
{
    // Room for the bevel and a little air on either side of the caption.
    constexpr int kMargin = 10;
    button->setFont(shrinkFontToFit(smoothed(button->font()), [button](const QFont &font) {
        return QFontMetricsF(font).horizontalAdvance(button->text()) <= button->width() - kMargin;
    }));
}

} // namespace rcx
