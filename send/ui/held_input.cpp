/*
 * Filters the whole application's events and, while holding is on, queues clones of the input
 * meant for one window. Turning holding off delivers nothing by itself. The caller then runs
 * replay(), whose events pass this same filter untouched because holding is off.
 */
#include "held_input.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace rcx::send {
namespace {

bool isKeyOrClick(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod: return true;
    default: return false;
    }
}

} // namespace

HeldInput::HeldInput(QWidget *window) : QObject(window), m_window(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

HeldInput::~HeldInput()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

void HeldInput::replay()
{
    while (!m_held.empty() && !m_holding) {
        const Held held = std::move(m_held.front());
        m_held.pop_front();
        // The receiver may have been destroyed while its event waited; the QPointer is then null
        // and the event is dropped.
        if (held.receiver)
            QCoreApplication::sendEvent(held.receiver, held.event.get());
    }
}

bool HeldInput::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_holding || !isKeyOrClick(event->type()) || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    // isAncestorOf() stops at window boundaries, so a dialog opened over this window keeps its
    // input.
    if (widget != m_window && !m_window->isAncestorOf(widget))
        return false;
    m_held.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
    return true;
}

} // namespace rcx::send
