#pragma once

#include "result_file.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>

class QLabel;
class QLineEdit;
class QPushButton;

namespace rcx {

// A control's place on its window, in twips.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct LabelStyle {
    Qt::Alignment alignment = Qt::AlignLeft;
    bool singleBorder = false;
    QString fontFamily = QStringLiteral("MS Sans Serif");
    double pointSize = 8.25;
    bool bold = false;
};

// The window class every program's one window derives from: a top-level
// window with a caption and a client area given in twips, controls placed in
// twips, default and cancel buttons, the classic key events and the unload
// event. Modal dialogs, the beep and termination go through toolkit().
class Form : public QWidget
{
    Q_OBJECT
public:
    Form(const QString &caption, int clientWidthTwips, int clientHeightTwips, QWidget *parent = nullptr);
    ~Form() override;

    QPushButton *defaultButton() const { return m_defaultButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    bool keyPreview() const { return m_keyPreview; }

protected:
    QLabel *addLabel(const QString &caption, TwipsRect place, const LabelStyle &style = {});
    QPushButton *addButton(const QString &caption, TwipsRect place);
    QLineEdit *addTextBox(const QString &text, TwipsRect place);
    void placeInTwips(QWidget *control, TwipsRect place);

    // Enter presses the default button unless a button has the focus (then
    // that button); Esc presses the cancel button.
    void setDefaultButton(QPushButton *button);
    void setCancelButton(QPushButton *button);
    // The controls that take the focus, in tab order; the first has the focus when shown.
    void setTabOrder(std::initializer_list<QWidget *> controls);

    // With key preview on, the window receives every key first, as
    // Form_KeyDown and then (for keys that produce a character) Form_KeyPress.
    void setKeyPreview(bool on);
    virtual void Form_KeyDown(int KeyCode, int Shift);
    virtual void Form_KeyPress(int &KeyAscii);

    // A control's own key-press event: the handler may set KeyAscii to 0 to swallow the key.
    using KeyPressHandler = std::function<void(int &KeyAscii)>;
    void setKeyPressHandler(QWidget *control, KeyPressHandler handler);

    // Raised whenever the window closes, through its close box or close();
    // setting Cancel keeps it open. Not raised on terminate().
    virtual void Form_Unload(int &Cancel);

    void showMessage(const QString &text);
    bool askYesNo(const QString &text);
    QString prompt(const QString &text);
    void beep();
    void terminate();
    bool terminated() const { return m_terminated; }

    // Writes the result file; a failure is shown in a message box naming the
    // file and the reason, and reported as false.
    bool writeResult(const QString &text, ResultPlace place);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool handleKey(QWidget *receiver, QKeyEvent *event);
    bool isFirstDelivery(QWidget *receiver) const;
    void watchKeysOfEveryControl();

    QPushButton *m_defaultButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QWidget *m_firstInTabOrder = nullptr;
    bool m_keyPreview = false;
    bool m_terminated = false;
    bool m_shownOnce = false;
    QHash<QWidget *, KeyPressHandler> m_keyPressHandlers;
};

// Shift state of a key event as the classic desktop gives it: 1 Shift, 2 Ctrl, 4 Alt.
int shiftState(Qt::KeyboardModifiers modifiers);

} // namespace rcx
