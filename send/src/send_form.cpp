#include "send_form.h"

#include "entry_filter.h"
#include "label_font.h"
#include "message_packet.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace rcx::send {
namespace {

// The character code a key types (8 Backspace, 13 Enter, 22 Ctrl+V); 0 for none.
int characterCode(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    default: break;
    }
    const QString text = event.text();
    if (text.isEmpty() || text.front() == QChar(0x7f))
        return 0;
    const char16_t c = text.front().unicode();
    return c < 256 ? int(c) : int(u'?');
}

} // namespace

Form1::Form1(const QString &portName, QWidget *parent)
    : Form(QStringLiteral("PC Send Messages"), 4185, 1545, parent), m_link(portName)
{
    LabelStyle rightAligned;
    rightAligned.alignment = Qt::AlignRight;
    Label2 = addLabel(QStringLiteral("Enter the message number to send to the RCX:"), {540, 60, 3555, 255},
                      rightAligned);
    Label1[0] = addLabel(QStringLiteral("Value"), {1800, 420, 495, 255});
    Text1 = addTextBox({}, {2400, 360, 1695, 375});
    labelTextBox(Text1, Label1[0]);
    Label1[1] = addLabel(QStringLiteral("Sended"), {1680, 780, 615, 255});
    LabelStyle bordered;
    bordered.singleBorder = true;
    Label1[2] = addLabel(QStringLiteral("Value"), {2400, 780, 615, 315}, bordered);
    Command1 = addButton(QStringLiteral("send"), {1320, 1140, 2775, 375});
    Command2 = addButton(QStringLiteral("Quit"), {60, 1140, 1155, 375});

    setDefaultButton(Command1);
    setCancelButton(Command2);
    setTabOrder({Text1, Command1, Command2});
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void Form1::Text1_KeyPress(int &KeyAscii)
{
    const FilteredKey filtered = filterEntryKey(Text1->text(), KeyAscii);
    for (int i = 0; i < filtered.beeps; ++i)
        beep();
    KeyAscii = filtered.keyAscii;
}

void Form1::Command1_Click()
{
    const QString text = Text1->text();
    const MessagePacket packet = buildMessagePacket(text);
    if (!packet.ok()) {
        // Text past the key filter that no message number can come from; the
        // message quotes it. Left in place it could not even be backspaced away.
        showMessage(packet.refusal);
        Text1->clear();
        Text1->setFocus();
        return;
    }
    const SendOutcome outcome = m_link.send(packet.bytes);
    if (!outcome.ok) {
        // The number stays, selected, so Enter tries again and a digit replaces it.
        showMessage(outcome.error);
        Text1->selectAll();
        Text1->setFocus();
        return;
    }
    showLastSent(text);
    Text1->clear();
    Text1->setFocus();
}

// The box holds three digits; a longer pasted text that was sent is shown in
// a smaller font rather than cut off, down to a size that still fits the ten
// digits of the largest number that can be sent. It is one word, so it has to
// fit on one line. The tooltip shows any text in full.
void Form1::showLastSent(const QString &text)
{
    constexpr double kSmallestPointSize = 4.0;
    const LabelStyle usual;
    QFont font = labelFont(usual.fontFamily, usual.pointSize, usual.bold);
    const int room = Label1[2]->contentsRect().width();
    while (QFontMetrics(font).horizontalAdvance(text) > room && font.pointSizeF() > kSmallestPointSize)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    Label1[2]->setFont(font);
    Label1[2]->setText(text);
    Label1[2]->setToolTip(text);
}

void Form1::Command2_Click()
{
    close();
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (Form::eventFilter(watched, event))
        return true;
    if (watched != Text1 || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Tab moves the focus and raises no key-press event.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return false;
    int KeyAscii = characterCode(*key);
    if (KeyAscii == 0)
        return false;
    Text1_KeyPress(KeyAscii);
    return KeyAscii == 0;
}

void Form1::closeEvent(QCloseEvent *event)
{
    writeResult(QStringLiteral("0"), ResultPlace::WorkingDirectory);
    Form::closeEvent(event);
}

} // namespace rcx::send
