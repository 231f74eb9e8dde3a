#include "typed_at_box.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace rcx::send {
namespace {

// A key the entry makes use of: a digit typed without Ctrl, Alt or Meta, or Backspace.
bool isEntryKey(const QKeyEvent &key)
{
    if (key.key() == Qt::Key_Backspace)
        return true;
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const QString typed = key.text();
    return (key.modifiers() & commands) == 0 && typed.size() == 1 && typed.at(0) >= u'0' &&
           typed.at(0) <= u'9';
}

} // namespace

TypedAtBox::TypedAtBox(QWidget *window, QLineEdit *entry) : m_window(window), m_entry(entry)
{
    QCoreApplication::instance()->installEventFilter(this);
}

TypedAtBox::~TypedAtBox()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

void TypedAtBox::passOn()
{
    QCoreApplication::instance()->removeEventFilter(this);
    std::vector<std::unique_ptr<QKeyEvent>> kept;
    kept.swap(m_kept);
    for (const auto &key : kept) {
        if (!m_entry)
            return;
        QCoreApplication::sendEvent(m_entry, key.get());
    }
}

bool TypedAtBox::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // Only what is typed at another window than this one: the box over it.
    if (static_cast<QWidget *>(watched)->window() == m_window)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (!isEntryKey(*key))
        return false;
    m_kept.push_back(std::unique_ptr<QKeyEvent>(static_cast<QKeyEvent *>(key->clone())));
    return true;
}

} // namespace rcx::send
