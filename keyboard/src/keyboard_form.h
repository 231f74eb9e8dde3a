#pragma once

#include "form.h"

#include <QPoint>

#include <array>

class QLabel;

namespace rcx::keyboard {

// A straight line shape, its end points in twips on the client area.
struct TwipsLine {
    QPoint from;
    QPoint to;
};

// The keyboard remote: every key pressed on the window becomes an order word
// that replaces result.log at once, for the host watching the file. Esc sends
// "-1" and ends the program; the close box sends nothing.
class frmkeyboard : public Form
{
    Q_OBJECT
public:
    explicit frmkeyboard(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr; // the status line
    // The cross of keys that give orders: 0 ".", 1 "Up", 2 "Left", 3 "Right", 4 "Down".
    std::array<QLabel *, 5> Label3{};
    // The arrows on both sides, drawn by paintEvent.
    TwipsLine Line1;
    std::array<TwipsLine, 5> Line2{};

    void Form_KeyDown(int KeyCode, int Shift) override;
    void Form_KeyPress(int &KeyAscii) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sendOrder(const QString &word);
};

} // namespace rcx::keyboard
