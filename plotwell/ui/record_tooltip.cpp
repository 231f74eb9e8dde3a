/*
 * Lays out and paints the chart's tool tip as a small frameless window. showLines settles the
 * lines per column and the column width, places the window and asks for a repaint when the texts
 * differ. paintEvent then draws from those stored values, with swatchRect turning a line's index
 * into its place, so the two must keep to the same layout.
 */
#include "record_tooltip.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QToolTip>

#include <algorithm>

namespace rcx::plotwell {

namespace {

constexpr int kMargin = 4;
constexpr int kSwatchWidth = 24;
constexpr int kSwatchGap = 6;
// The tip stands this far right of and below the mouse, clear of the pointer.
constexpr QPoint kOffset(16, 16);

} // namespace

RecordToolTip::RecordToolTip(QWidget *owner) : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint)
{
    // Keeps the tip from taking mouse events meant for what lies under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // As the desktop's own tool tips.
    setFont(QToolTip::font());
    setPalette(QToolTip::palette());
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
}

int RecordToolTip::lineHeight() const
{
    return fontMetrics().height();
}

QRect RecordToolTip::swatchRect(int line) const
{
    const int column = line / m_linesPerColumn;
    const int row = line % m_linesPerColumn;
    return QRect(kMargin + column * m_columnWidth, kMargin + row * lineHeight(), kSwatchWidth, lineHeight());
}

void RecordToolTip::showLines(const QPoint &globalPos, const QVector<ToolTipLine> &lines)
{
    if (lines.isEmpty()) {
        m_lines.clear();
        hide();
        return;
    }
    // The sizes are compared first, since std::equal would otherwise read past the end of a
    // shorter m_lines.
    const bool changed =
        lines.size() != m_lines.size() ||
        !std::equal(lines.cbegin(), lines.cend(), m_lines.cbegin(),
                    [](const ToolTipLine &a, const ToolTipLine &b) { return a.text == b.text; });
    m_lines = lines;
    int textWidth = 0;
    for (const ToolTipLine &line : lines)
        textWidth = std::max(textWidth, fontMetrics().horizontalAdvance(line.text));
    const QScreen *screen = QGuiApplication::screenAt(globalPos);
    const QRect room = screen ? screen->availableGeometry() : QRect();
    const int count = int(lines.size());
    const int fitting = room.isValid() ? std::max(1, (room.height() - 2 * kMargin) / lineHeight()) : count;
    // Both divisions round up, which evens out the columns: 50 lines with room for 20 give 3
    // columns of 17, 17 and 16. The count is at least 1 here, so neither divisor is zero.
    const int columns = (count + fitting - 1) / fitting;
    m_linesPerColumn = (count + columns - 1) / columns;
    m_columnWidth = kSwatchWidth + kSwatchGap + textWidth + 2 * kMargin;
    const QSize size(columns * m_columnWidth, 2 * kMargin + m_linesPerColumn * lineHeight());
    QRect place(globalPos + kOffset, size);
    if (screen) {
        if (place.right() > room.right())
            place.moveRight(globalPos.x() - kOffset.x());
        if (place.bottom() > room.bottom())
            place.moveBottom(globalPos.y() - kOffset.y());
        // Left and top are corrected last, so that a tip too large for the screen still shows its
        // beginning.
        place.moveLeft(std::max(place.left(), room.left()));
        place.moveTop(std::max(place.top(), room.top()));
    }
    setGeometry(place);
    if (changed)
        update();
    show();
}

void RecordToolTip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::ToolTipText));
    // A one pixel outline reaches one pixel beyond the rectangle's width and height, so the
    // rectangle is made smaller to keep it inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    for (int i = 0; i < m_lines.size(); ++i) {
        const QRect swatch = swatchRect(i);
        if (const auto &style = m_lines[i].swatch) {
            // Two pixels thick, so that the colour and the dash read at a glance.
            painter.setPen(seriesPen(*style, 2));
            const int y = swatch.center().y();
            painter.drawLine(swatch.left(), y, swatch.right(), y);
        }
        painter.setPen(palette().color(QPalette::ToolTipText));
        // QRect::right() is the last column inside the swatch, hence the added 1.
        const QRect text(swatch.right() + 1 + kSwatchGap, swatch.top(), m_columnWidth, swatch.height());
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, m_lines[i].text);
    }
}

} // namespace rcx::plotwell
