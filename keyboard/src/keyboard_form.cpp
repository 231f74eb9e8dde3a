#include "keyboard_form.h"

#include "order_words.h"
#include "twips.h"

#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace rcx::keyboard {

namespace {

QPoint twipsToPixels(QPoint twips)
{
    return {rcx::twipsToPixels(twips.x()), rcx::twipsToPixels(twips.y())};
}

} // namespace

frmkeyboard::frmkeyboard(QWidget *parent) : Form(u"Virtual Keyboard"_s, 3630, 2265, parent)
{
    Label1 = addLabel(u"Controlling the RCX"_s, {120, 120, 3375, 375},
                      {Qt::AlignHCenter, false, u"Verdana"_s, 12, true});
    Label2 = addLabel(u"Press a keyboard key to give orders to the RCX"_s, {120, 720, 3495, 255});

    const LabelStyle keyStyle{Qt::AlignHCenter, false, u"MS Sans Serif"_s, 8.25, true};
    Label3[1] = addLabel(u"Up"_s, {1440, 1200, 615, 255}, keyStyle);
    Label3[2] = addLabel(u"Left"_s, {600, 1560, 615, 255}, keyStyle);
    Label3[0] = addLabel(u"."_s, {1440, 1560, 615, 255}, keyStyle);
    Label3[3] = addLabel(u"Right"_s, {2280, 1560, 615, 255}, keyStyle);
    Label3[4] = addLabel(u"Down"_s, {1440, 1920, 615, 255}, keyStyle);

    Line1 = {{3000, 1680}, {3480, 1680}};
    Line2[1] = {{3360, 1800}, {3480, 1680}};
    Line2[2] = {{3360, 1560}, {3480, 1680}};
    Line2[3] = {{120, 1680}, {480, 1680}};
    Line2[0] = {{120, 1680}, {240, 1800}};
    Line2[4] = {{120, 1680}, {240, 1560}};

    // The window itself takes every key; its labels never take the focus.
    setKeyPreview(true);
}

void frmkeyboard::Form_KeyDown(int KeyCode, int)
{
    sendOrder(orderWordForKeyDown(KeyCode));
    if (KeyCode == kEndOfControlKeyCode)
        terminate();
}

void frmkeyboard::Form_KeyPress(int &KeyAscii)
{
    sendOrder(orderWordForKeyPress(KeyAscii));
}

void frmkeyboard::sendOrder(const QString &word)
{
    Label2->setText(sendingStatus(word));
    writeResult(word, ResultPlace::WorkingDirectory);
    // Painted only once the file is replaced, so the host gets the word first;
    // painted here rather than later because keys can arrive faster than the
    // event loop gets round to painting.
    Label2->repaint();
}

void frmkeyboard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawLine(twipsToPixels(Line1.from), twipsToPixels(Line1.to));
    for (const TwipsLine &line : Line2)
        painter.drawLine(twipsToPixels(line.from), twipsToPixels(line.to));
}

} // namespace rcx::keyboard
