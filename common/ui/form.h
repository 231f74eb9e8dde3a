#pragma once

#include "label_font.h"
#include "result_file.h"
#include "twips.h"

#include <QString>
#include <QWidget>

#include <initializer_list>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rcx {

class ResultDelivery;

// The window class every program's one window derives from: a top-level
// window with a caption and a client area given in twips, controls placed in
// twips, default and cancel buttons and a key preview. Modal dialogs, the
// beep and termination go through toolkit(). A window that acts when it
// closes (close box or close()) overrides closeEvent(); terminate() ends the
// program without one.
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
    // Makes the label the text box's label: assistive tools name the box
    // after the label's caption, as they name a button after its own.
    void labelTextBox(QLineEdit *box, QLabel *label);
    void placeInTwips(QWidget *control, TwipsRect place);

    // Enter presses the default button unless a button has the focus (then
    // that button); Esc presses the cancel button.
    void setDefaultButton(QPushButton *button);
    void setCancelButton(QPushButton *button);
    // The window's controls in tab order, labels among them as the window
    // lists them: Tab goes through those that take the focus in this order,
    // whatever the order they were made in, and the first has the focus when
    // shown.
    void setTabOrder(std::initializer_list<QWidget *> controls);

    // With key preview on, the window sees every key before the focused
    // control does, once each, auto-repeats included: previewKeyDown() for
    // every key, then previewCharacter() for a key that types a character (a
    // key with text, and Backspace, Enter and Esc; not Delete, not a lone
    // modifier or an arrow), unless previewKeyDown() terminated the program.
    // The key then goes on to the focused control as usual. Keys a default
    // or cancel button takes are not previewed.
    void setKeyPreview(bool on);
    virtual void previewKeyDown(QKeyEvent *event);
    virtual void previewCharacter(QKeyEvent *event);

    void showMessage(const QString &text);
    void showWarning(const QString &text);
    bool askYesNo(const QString &text);
    QString prompt(const QString &text);
    void beep();
    void terminate();
    bool terminated() const { return m_terminated; }

    // Writes the result file; a failure is shown in a message box naming the
    // file and the reason, and reported as false. Another program's hold on
    // the file is waited out first, the window painting meanwhile; only a
    // hold that outlasts the wait is such a failure.
    bool writeResult(const QString &text, ResultPlace place);
    // The same without waiting: the line is written now or once the hold
    // ends, and a newer line posted meanwhile takes the place of one still
    // waiting. A line still waiting when the window closes is written first.
    void postResult(const QString &text, ResultPlace place);

    // Watches the keys of the window and its controls. A window that filters
    // a control's keys itself calls this first: true means the key was taken
    // here (by the default or cancel button) and the control never gets it.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showWriteFailure(const ResultWrite &write);
    bool handleKey(QWidget *receiver, QKeyEvent *event);
    bool isFirstDelivery(QWidget *receiver) const;
    void watchKeysOfEveryControl();

    QPushButton *m_defaultButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QWidget *m_firstInTabOrder = nullptr;
    ResultDelivery *m_results = nullptr;
    bool m_keyPreview = false;
    bool m_terminated = false;
    bool m_shownOnce = false;
};

} // namespace rcx
