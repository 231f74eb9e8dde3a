#pragma once

#include "form.h"
#include "serial_link.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace rcx::send {

// The message sender: the user types a message number from 0 to 255 and
// presses "send"; the packet goes out on the serial port and the number is
// shown as the last one sent. Closing the window reports "0".
class Form1 : public Form
{
    Q_OBJECT
public:
    // The real program talks to serial port 1; tests give a pseudo-terminal.
    explicit Form1(const QString &portName = serialPortOne(), QWidget *parent = nullptr);

    QLabel *Label2 = nullptr;
    std::array<QLabel *, 3> Label1{}; // "Value", "Sended", the last text sent
    QLineEdit *Text1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;

    void Command1_Click();
    void Command2_Click();

    const SerialLink &link() const { return m_link; }

protected:
    void Form_Unload(int &Cancel) override;

private:
    void showLastSent(const QString &text);

    SerialLink m_link;
    bool m_sending = false;
    bool m_closeRequested = false; // during a send; honoured once it has ended
};

} // namespace rcx::send
