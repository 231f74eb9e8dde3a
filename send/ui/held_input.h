#pragma once

#include <QObject>
#include <QPointer>

#include <deque>
#include <memory>

class QEvent;
class QWidget;

namespace rcx::send {

// The keys and clicks for a window that come in while it holds them: each is
// put aside, swallowed, and handled by replay() in the order it came. send
// holds them between a send coming due and its start, so that what was typed
// after a second Enter lands after the send that Enter asked for.
class HeldInput : public QObject
{
public:
    explicit HeldInput(QWidget *window);
    ~HeldInput() override;
    HeldInput(const HeldInput &) = delete;
    HeldInput &operator=(const HeldInput &) = delete;

    void setHolding(bool holding) { m_holding = holding; }
    bool holding() const { return m_holding; }
    // Handles what was put aside, oldest first, until one of them turns
    // holding on again; the rest then waits for the next replay.
    void replay();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };

    QWidget *m_window;
    bool m_holding = false;
    std::deque<Held> m_held;
};

} // namespace rcx::send
