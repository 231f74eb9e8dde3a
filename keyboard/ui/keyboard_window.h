#pragma once

#include "form.h"

#include <array>

class QLabel;

namespace rcx::keyboard {

// The keyboard remote: every key pressed on the window becomes an order word
// that replaces result.log at once, for the host watching the file. Esc sends
// "-1" and ends the program; the close box sends nothing.
class KeyboardWindow : public Form
{
    Q_OBJECT
public:
    explicit KeyboardWindow(QWidget *parent = nullptr);

protected:
    // A key going down sends its word; a key that types a character then
    // sends the character's word, so such a key writes twice.
    void previewKeyDown(QKeyEvent *event) override;
    void previewCharacter(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void sendOrder(const QString &word);

    QLabel *m_titleLabel = nullptr;
    QLabel *m_statusLabel = nullptr;
    // The cross of keys that give orders: 0 ".", 1 "Up", 2 "Left", 3 "Right", 4 "Down".
    std::array<QLabel *, 5> m_keyLabels{};
};

} // namespace rcx::keyboard
