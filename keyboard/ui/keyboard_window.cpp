#include "keyboard_window.h"

#include "announcement.h"
#include "order_words.h"
#include "twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace rcx::keyboard {

namespace {

// The window's layout in twips.
constexpr int kClientWidth = 3630;
constexpr int kClientHeight = 2265;
constexpr TwipsRect kTitlePlace{120, 120, 3375, 375};
constexpr TwipsRect kStatusPlace{120, 720, 3495, 255};
// The key labels in the order of their control array: ".", Up, Left, Right, Down.
constexpr std::array<TwipsRect, 5> kKeyPlaces = {{
    {1440, 1560, 615, 255}, // .
    {1440, 1200, 615, 255}, // Up
    {600, 1560, 615, 255},  // Left
    {2280, 1560, 615, 255}, // Right
    {1440, 1920, 615, 255}, // Down
}};

constexpr LabelStyle kTitleStyle =
    LabelStyle{}.withAlignment(Qt::AlignHCenter).withFont(u"Verdana", 12).withBold();
constexpr LabelStyle kKeyStyle = LabelStyle{}.withAlignment(Qt::AlignHCenter).withBold();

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

KeyboardWindow::KeyboardWindow(QWidget *parent)
    : Form(u"Virtual Keyboard"_s, kClientWidth, kClientHeight, parent)
{
    setObjectName(u"frmkeyboard"_s);
    m_titleLabel = addLabel(u"Controlling the RCX"_s, kTitlePlace, kTitleStyle);
    m_titleLabel->setObjectName(u"Label1"_s);
    m_statusLabel = addLabel(u"Press a keyboard key to give orders to the RCX"_s, kStatusPlace);
    m_statusLabel->setObjectName(u"Label2"_s);

    // Made in the order they stand on the window, top to bottom and left to right.
    m_keyLabels[1] = addLabel(u"Up"_s, kKeyPlaces[1], kKeyStyle);
    m_keyLabels[2] = addLabel(u"Left"_s, kKeyPlaces[2], kKeyStyle);
    m_keyLabels[0] = addLabel(u"."_s, kKeyPlaces[0], kKeyStyle);
    m_keyLabels[3] = addLabel(u"Right"_s, kKeyPlaces[3], kKeyStyle);
    m_keyLabels[4] = addLabel(u"Down"_s, kKeyPlaces[4], kKeyStyle);
    for (int index = 0; index < int(m_keyLabels.size()); ++index)
        m_keyLabels[index]->setObjectName(u"Label3(%1)"_s.arg(index));

    // The window itself takes every key; its labels never take the focus.
    setKeyPreview(true);
    // The cross shows the keys to the eye; a screen reader reads what they do here.
    setAccessibleDescription(keysDescription());
}

void KeyboardWindow::previewKeyDown(QKeyEvent *event)
{
    const auto key = Qt::Key(event->key());
    if (key != kEndOfControlKey) {
        sendOrder(orderWordForKeyDown(key));
        return;
    }
    // The end of control is the last word: it is written, or said to have
    // failed, before the program ends.
    const QString word = orderWordForKeyDown(key);
    m_statusLabel->setText(sendingStatus(word));
    m_statusLabel->repaint();
    writeResult(word, ResultPlace::WorkingDirectory);
    announce(m_statusLabel, spokenOrder(word));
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
    // Written at once, or as soon as another program's hold on the file
    // ends, the newest word then taking the place of one still waiting: keys
    // keep coming meanwhile, and the last one's word lands.
    postResult(word, ResultPlace::WorkingDirectory);
    // Painted only once the file is replaced, so the host gets the word first;
    // painted here rather than later because keys can arrive faster than the
    // event loop gets round to painting.
    m_statusLabel->repaint();
    // The status line lies out of the focus, where a screen reader does not follow its changes.
    announce(m_statusLabel, spokenOrder(word));
}

void KeyboardWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    for (const TwipsLine &line : kArrowLines)
        painter.drawLine(twipsToPixels(line.from), twipsToPixels(line.to));
}

} // namespace rcx::keyboard
