#pragma once

#include "form.h"
#include "serial_link.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace rcx::send {

class HeldInput;

// The message sender: the user types a message number from 0 to 255 and
// presses "send"; the packet goes out on the serial port and the number is
// shown as the last one sent. Closing the window reports "0".
class SendWindow : public Form
{
    Q_OBJECT
public:
    // The real program talks to serial port 1; tests give a pseudo-terminal.
    explicit SendWindow(const QString &portName = serialPortOne(), QWidget *parent = nullptr);

    const SerialLink &link() const { return m_link; }

protected:
    void closeEvent(QCloseEvent *event) override;

private Q_SLOTS:
    void sendMessage();
    void quit();

private:
    void sendOnce();
    // Beeps, and tells a screen reader why.
    void refuse();
    void showLastSent(const QString &text);

    QLabel *m_promptLabel = nullptr;
    QLabel *m_valueCaptionLabel = nullptr; // "Value", beside the entry
    QLineEdit *m_entry = nullptr;
    QLabel *m_sentCaptionLabel = nullptr; // "Sended"
    QLabel *m_lastSentLabel = nullptr;    // "Value" until the first send, then the last text sent
    QPushButton *m_sendButton = nullptr;
    QPushButton *m_quitButton = nullptr;

    SerialLink m_link;
    HeldInput *m_heldInput = nullptr;
    bool m_sending = false;
    bool m_fetchingHeldInput = false; // the input made during a send comes in
    int m_sendsDue = 0;               // Enter or "send" made during a send, sent after it in turn
    bool m_closeRequested = false;    // during a send; honoured once it has ended
};

} // namespace rcx::send
