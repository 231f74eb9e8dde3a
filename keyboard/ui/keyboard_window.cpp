#include "keyboard_window.h"

#include "order_words.h"
#include "twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace rcx::keyboard {

namespace {

// A straight line shape, its end points in twips on the client area.
struct TwipsLine {
    QPoint from;
    QPoint to;
};

// The arrows on both sides of the cross: a shaft and two heads each.
constexpr std::array<TwipsLine, 6> kArrowLines = {{
    {{3000, 1680}, {3480, 1680}}, // right arrow shaft
    {{3360, 1800}, {3480, 1680}}, // right arrow, lower head
    {{3360, 1560}, {3480, 1680}}, // right arrow, upper head
    {{120, 1680}, {480, 1680}},   // left arrow shaft
    {{120, 1680}, {240, 1800}},   // left arrow, lower head
    {{120, 1680}, {240, 1560}},   // left arrow, upper head
}};

} // namespace

KeyboardWindow::KeyboardWindow(QWidget *parent) : Form(u"Virtual Keyboard"_s, 3630, 2265, parent)
{
    setObjectName(u"frmkeyboard"_s);
    m_titleLabel = addLabel(u"Controlling the RCX"_s, {120, 120, 3375, 375},
                            {Qt::AlignHCenter, false, u"Verdana"_s, 12, true});
    m_titleLabel->setObjectName(u"Label1"_s);
    m_statusLabel = addLabel(u"Press a keyboard key to give orders to the RCX"_s, {120, 720, 3495, 255});
    m_statusLabel->setObjectName(u"Label2"_s);

    const LabelStyle keyStyle{Qt::AlignHCenter, false, u"MS Sans Serif"_s, 8.25, true};
    m_keyLabels[1] = addLabel(u"Up"_s, {1440, 1200, 615, 255}, keyStyle);
    m_keyLabels[2] = addLabel(u"Left"_s, {600, 1560, 615, 255}, keyStyle);
    m_keyLabels[0] = addLabel(u"."_s, {1440, 1560, 615, 255}, keyStyle);
    m_keyLabels[3] = addLabel(u"Right"_s, {2280, 1560, 615, 255}, keyStyle);
    m_keyLabels[4] = addLabel(u"Down"_s, {1440, 1920, 615, 255}, keyStyle);
    for (int index = 0; index < int(m_keyLabels.size()); ++index)
        m_keyLabels[index]->setObjectName(u"Label3(%1)"_s.arg(index));

    // The window itself takes every key; its labels never take the focus.
    setKeyPreview(true);
}

void KeyboardWindow::previewKeyDown(QKeyEvent *event)
{
    const auto key = Qt::Key(event->key());
    sendOrder(orderWordForKeyDown(key));
    if (key == kEndOfControlKey)
        terminate();
}

void KeyboardWindow::previewCharacter(QKeyEvent *event)
{
    const QString text = event->text();
    sendOrder(orderWordForCharacter(text.isEmpty() ? QChar() : text.front()));
}

void KeyboardWindow::sendOrder(const QString &word)
{
    m_statusLabel->setText(sendingStatus(word));
    writeResult(word, ResultPlace::WorkingDirectory);
    // Painted only once the file is replaced, so the host gets the word first;
    // painted here rather than later because keys can arrive faster than the
    // event loop gets round to painting.
    m_statusLabel->repaint();
}

void KeyboardWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    for (const TwipsLine &line : kArrowLines)
        painter.drawLine(twipsToPixels(line.from), twipsToPixels(line.to));
}

} // namespace rcx::keyboard
