#pragma once

#include <QAccessible>
#include <QList>
#include <QString>

namespace rcx::testing {

// What a screen reader would be told while it lives: every accessibility
// event of the program, caught through Qt's own update handler (no bus
// needed). One recorder at a time.
class AccessibleEvents
{
public:
    struct Event {
        QAccessible::Event type;
        QString objectName;
        // The object's accessible name and description when the event came.
        QString name;
        QString description;
        // An announcement's words.
        QString message;
    };

    AccessibleEvents();
    ~AccessibleEvents();
    AccessibleEvents(const AccessibleEvents &) = delete;
    AccessibleEvents &operator=(const AccessibleEvents &) = delete;

    const QList<Event> &events() const { return m_events; }
    void clear() { m_events.clear(); }
    // The words a screen reader is given to speak for the object of that
    // name, in order: the announcements made for it or, on a Qt without
    // announcements, each new description it was given (spoken while it has
    // the focus).
    QStringList spokenFor(const QString &objectName) const;
    // The object's accessible names at each change of its name, in order.
    QStringList namesOf(const QString &objectName) const;

private:
    static void record(QAccessibleEvent *event);

    QList<Event> m_events;
};

} // namespace rcx::testing
