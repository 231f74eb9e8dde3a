#include "send_form.h"

#include "entry_filter.h"
#include "label_font.h"
#include "message_packet.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include <functional>

namespace rcx::send {
namespace {

// Judges every change of the entry's text, typed, pasted, dropped or from an
// input method, on the text as it would stand afterwards.
class EntryValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        return entryAcceptsText(input) ? Acceptable : Invalid;
    }
};

// Swallows the keys the entry refuses outright, with a beep, before the entry
// sees them.
class EntryKeyFilter : public QObject
{
public:
    EntryKeyFilter(std::function<void()> refused, QObject *parent)
        : QObject(parent), m_refused(std::move(refused))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (entryRefusesKey(Qt::Key(key->key()), key->text())) {
                m_refused();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_refused;
};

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
    Label1[1] = addLabel(QStringLiteral("Sended"), {1680, 780, 615, 255});
    LabelStyle bordered;
    bordered.singleBorder = true;
    Label1[2] = addLabel(QStringLiteral("Value"), {2400, 780, 615, 315}, bordered);
    Command1 = addButton(QStringLiteral("send"), {1320, 1140, 2775, 375});
    Command2 = addButton(QStringLiteral("Quit"), {60, 1140, 1155, 375});

    setDefaultButton(Command1);
    setCancelButton(Command2);
    setTabOrder({Text1, Command1, Command2});
    // A refused edit leaves the text as it was and beeps once.
    Text1->setValidator(new EntryValidator(Text1));
    Text1->installEventFilter(new EntryKeyFilter([this] { beep(); }, Text1));
    connect(Text1, &QLineEdit::inputRejected, this, [this] { beep(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void Form1::Command1_Click()
{
    // A click or Enter while a send is under way is no second, nested send.
    if (m_sending)
        return;
    const QString text = Text1->text();
    const MessagePacket packet = buildMessagePacket(text);
    if (!packet.ok()) {
        // Only text set past the entry's filter can stand here. It is never
        // sent as some other number; selected, a digit typed replaces it.
        beep();
        Text1->selectAll();
        Text1->setFocus();
        return;
    }
    m_sending = true;
    const SendOutcome outcome = m_link.send(packet.bytes);
    if (outcome.ok) {
        showLastSent(text);
        Text1->clear();
    } else {
        // The number stays, selected, so Enter tries again and a digit replaces it.
        Text1->selectAll();
    }
    Text1->setFocus();
    // The user input held back during the send arrives now, while the send
    // still counts as running: Esc or the close box is remembered, digits land
    // in the entry as it now stands.
    QCoreApplication::processEvents();
    m_sending = false;
    if (!outcome.ok) {
        showMessage(outcome.error);
        Text1->setFocus();
    }
    if (m_closeRequested)
        close();
}

// The box holds three digits; a number sent with leading zeros is shown in a
// smaller font rather than cut off, down to a size that still fits ten digits. It is one word, so it has to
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

void Form1::Form_Unload(int &Cancel)
{
    // Closing in the middle of a send would end the program with the packet
    // half written; the window closes once the send has ended.
    if (m_sending) {
        m_closeRequested = true;
        Cancel = 1;
        return;
    }
    writeResult(QStringLiteral("0"), ResultPlace::WorkingDirectory);
}

} // namespace rcx::send
