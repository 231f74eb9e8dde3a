#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace rcx::send {

// The digits and Backspaces typed at a message box over the window, while
// this object lives: kept rather than lost on the box (which has no use for
// them), and handed to the entry by passOn() once the box has closed, as if
// typed there. A warning that says "type 42 and press Enter" is then obeyed
// whether the user first closes it or not. Enter, Esc, Tab and the rest stay
// the box's own.
class TypedAtBox : public QObject
{
public:
    TypedAtBox(QWidget *window, QLineEdit *entry);
    ~TypedAtBox() override;
    TypedAtBox(const TypedAtBox &) = delete;
    TypedAtBox &operator=(const TypedAtBox &) = delete;

    void passOn();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QPointer<QLineEdit> m_entry;
    std::vector<std::unique_ptr<QKeyEvent>> m_kept;
};

} // namespace rcx::send
