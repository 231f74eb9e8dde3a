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
        // An announcement's words, or else the object's accessible name and
        // description when the event came, joined by " | ".
        QString text;
    };

    AccessibleEvents();
    ~AccessibleEvents();
    AccessibleEvents(const AccessibleEvents &) = delete;
    AccessibleEvents &operator=(const AccessibleEvents &) = delete;

    const QList<Event> &events() const { return m_events; }
    void clear() { m_events.clear(); }
    // The words spoken on behalf of the object of that name, in order: the
    // announcements made for it, or on a Qt without announcements, what it
    // held at each of its alerts.
    QStringList spokenFor(const QString &objectName) const;

private:
    static void record(QAccessibleEvent *event);

    QList<Event> m_events;
};

} // namespace rcx::testing
