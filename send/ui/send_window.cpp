#include "send_window.h"

#include "announcement.h"
#include "entry_filter.h"
#include "held_input.h"
#include "label_font.h"
#include "message_packet.h"
#include "typed_at_box.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include <functional>

using namespace Qt::StringLiterals;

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

// Swallows, with a beep, before the entry sees them, the keys the entry
// refuses outright and the digits that would take it above 255 when put at
// its end. A digit that passes goes on to the validator, which judges it
// where the caret stands.
class EntryKeyFilter : public QObject
{
public:
    EntryKeyFilter(std::function<void()> refused, QLineEdit *entry)
        : QObject(entry), m_entry(entry), m_refused(std::move(refused))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (entryRefusesKey(Qt::Key(key->key()), key->text()) ||
                appendedKeyExceedsLargest(m_entry->text(), key->text())) {
                m_refused();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit *m_entry;
    std::function<void()> m_refused;
};

// The window's layout in twips.
constexpr int kClientWidth = 4185;
constexpr int kClientHeight = 1545;
constexpr TwipsRect kPromptPlace{540, 60, 3555, 255};
constexpr TwipsRect kValueCaptionPlace{1800, 420, 495, 255};
constexpr TwipsRect kEntryPlace{2400, 360, 1695, 375};
constexpr TwipsRect kSentCaptionPlace{1680, 780, 615, 255};
constexpr TwipsRect kLastSentPlace{2400, 780, 615, 315};
constexpr TwipsRect kSendPlace{1320, 1140, 2775, 375};
constexpr TwipsRect kQuitPlace{60, 1140, 1155, 375};

} // namespace

SendWindow::SendWindow(const QString &portName, QWidget *parent)
    : Form(u"PC Send Messages"_s, kClientWidth, kClientHeight, parent), m_link(portName)
{
    setObjectName(u"Form1"_s);
    m_promptLabel = addLabel(u"Enter the message number to send to the RCX:"_s, kPromptPlace,
                             LabelStyle{}.withAlignment(Qt::AlignRight));
    m_promptLabel->setObjectName(u"Label2"_s);
    m_valueCaptionLabel = addLabel(u"Value"_s, kValueCaptionPlace);
    m_valueCaptionLabel->setObjectName(u"Label1(0)"_s);
    m_entry = addTextBox({}, kEntryPlace);
    labelTextBox(m_entry, m_valueCaptionLabel);
    m_entry->setObjectName(u"Text1"_s);
    m_sentCaptionLabel = addLabel(u"Sended"_s, kSentCaptionPlace);
    m_sentCaptionLabel->setObjectName(u"Label1(1)"_s);
    m_lastSentLabel = addLabel(u"Value"_s, kLastSentPlace, LabelStyle{}.withSingleBorder());
    m_lastSentLabel->setObjectName(u"Label1(2)"_s);
    // A screen reader reads the last number sent as "Sended"'s.
    m_sentCaptionLabel->setBuddy(m_lastSentLabel);
    m_sendButton = addButton(u"send"_s, kSendPlace);
    m_sendButton->setObjectName(u"Command1"_s);
    m_quitButton = addButton(u"Quit"_s, kQuitPlace);
    m_quitButton->setObjectName(u"Command2"_s);

    setDefaultButton(m_sendButton);
    setCancelButton(m_quitButton);
    setTabOrder({m_entry, m_sendButton, m_quitButton});
    // A refused edit leaves the text as it was and beeps once.
    m_entry->setValidator(new EntryValidator(m_entry));
    m_entry->installEventFilter(new EntryKeyFilter([this] { refuse(); }, m_entry));
    connect(m_entry, &QLineEdit::inputRejected, this, &SendWindow::refuse);
    connect(m_entry, &QLineEdit::textChanged, this, [this] {
        if (!m_entry->accessibleDescription().isEmpty())
            m_entry->setAccessibleDescription({});
    });
    m_heldInput = new HeldInput(this);
    connect(m_sendButton, &QPushButton::clicked, this, &SendWindow::sendMessage);
    connect(m_quitButton, &QPushButton::clicked, this, &SendWindow::quit);
}

void SendWindow::sendMessage()
{
    if (m_sending) {
        // Enter or a click on "send" made during a send: fetched once it has
        // ended, it sends next, and what came after it waits for that send
        // (a timer's click is no user's and starts no second send inside
        // this one).
        if (m_fetchingHeldInput && !m_closeRequested) {
            ++m_sendsDue;
            m_heldInput->setHolding(true);
        }
        return;
    }
    sendOnce();
    while (m_sendsDue > 0) {
        --m_sendsDue;
        sendOnce();
    }
    if (m_closeRequested)
        close();
}

void SendWindow::sendOnce()
{
    const QString text = m_entry->text();
    const MessagePacket packet = buildMessagePacket(text);
    if (!packet.ok()) {
        // Only text set past the entry's filter can stand here. It is never
        // sent as some other number; selected, Backspace clears it.
        refuse();
        m_entry->selectAll();
        m_entry->setFocus();
        return;
    }
    m_sending = true;
    const SendOutcome outcome = m_link.send(packet.bytes);
    if (outcome.written()) {
        // A packet that left the port is sent, even when no tower echoed it
        // (some adapters do not echo): the entry is cleared for the next
        // number, and a warning names the number for another try.
        showLastSent(text);
        m_entry->clear();
    } else {
        // Nothing went out: the number stays, selected, so Enter tries again
        // and Backspace clears it.
        m_entry->selectAll();
    }
    m_entry->setFocus();
    // The keys and clicks made during the send waited in the system's queue
    // (or, after a second Enter, here); they come now, in order, before any
    // warning: digits land in the cleared entry, Esc or the close box is
    // remembered, Enter or "send" sends next.
    m_fetchingHeldInput = true;
    m_heldInput->setHolding(false);
    m_heldInput->replay();
    QCoreApplication::processEvents();
    m_fetchingHeldInput = false;
    m_sending = false;
    if (!outcome.message.isEmpty()) {
        // The warnings after a send say to type the number again: digits
        // typed at the box land in the entry once it has closed.
        TypedAtBox typedAtBox(this, m_entry);
        showWarning(outcome.message);
        typedAtBox.passOn();
        m_entry->setFocus();
    }
}

// The box holds three digits; a number sent with leading zeros is shown in a
// smaller font rather than cut off, down to a size that still fits ten digits. It is one word, so it has to
// fit on one line. The tooltip shows any text in full.
void SendWindow::showLastSent(const QString &text)
{
    constexpr double kSmallestPointSize = 4.0;
    const LabelStyle usual;
    const int room = m_lastSentLabel->contentsRect().width();
    const QFont font = shrinkFontToFit(
        labelFont(usual.fontFamily, usual.pointSize, usual.bold),
        [&](const QFont &candidate) { return QFontMetrics(candidate).horizontalAdvance(text) <= room; },
        kSmallestPointSize);
    m_lastSentLabel->setFont(font);
    m_lastSentLabel->setText(text);
    m_lastSentLabel->setToolTip(text);
}

// The beep says it to the ear; a screen reader also gets the reason (where
// Qt has no announcements, as the entry's description until its text changes).
void SendWindow::refuse()
{
    beep();
    announce(m_entry, u"Refused: a message number is a whole number from 0 to 255."_s,
             WithoutAnnouncements::DescribeControl);
}

void SendWindow::quit()
{
    close();
}

void SendWindow::closeEvent(QCloseEvent *event)
{
    // Closing in the middle of a send would end the program with the packet
    // half written; the window closes once the send has ended.
    if (m_sending) {
        m_closeRequested = true;
        event->ignore();
        return;
    }
    writeResult(u"0"_s, ResultPlace::WorkingDirectory);
    Form::closeEvent(event);
}

} // namespace rcx::send
