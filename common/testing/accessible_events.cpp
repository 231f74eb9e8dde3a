/*
 * Records Qt's accessibility events for as long as one recorder object lives. The constructor
 * publishes that object through a global pointer, hooks Qt's update handler and switches
 * accessibility on; from then on each event is copied into a list, which the queries filter by
 * object name. The destructor unhooks the handler but leaves accessibility switched on.
 */
#include "accessible_events.h"

#include <QObject>

// Qt hands accessibility events on only while a platform's assistive
// technology is active; its switch is in Qt's platform layer.
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

namespace rcx::testing {

namespace {

// Qt's update handler is a plain function pointer without a context argument, so the static
// record() finds its object here.
AccessibleEvents *g_recorder = nullptr;

QString messageOf(QAccessibleEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement)
        return static_cast<QAccessibleAnnouncementEvent *>(event)->message();
#else
    Q_UNUSED(event)
#endif
    return {};
}

} // namespace

AccessibleEvents::AccessibleEvents()
{
    g_recorder = this;
    QAccessible::installUpdateHandler(&AccessibleEvents::record);
    // As when a screen reader is listening.
    if (QPlatformIntegration *platform = QGuiApplicationPrivate::platformIntegration())
        if (QPlatformAccessibility *accessibility = platform->accessibility())
            accessibility->setActive(true);
    // Without it no event would come, and every check of one would pass or fail for nothing.
    if (!QAccessible::isActive())
        qFatal("Qt's accessibility could not be switched on on this platform");
}

AccessibleEvents::~AccessibleEvents()
{
    // Unhooked before the pointer is cleared, so Qt stops calling record() first.
    QAccessible::installUpdateHandler(nullptr);
    g_recorder = nullptr;
}

void AccessibleEvents::record(QAccessibleEvent *event)
{
    if (!g_recorder)
        return;
    // An event raised for an interface without a QObject is kept under an empty name.
    const QObject *object = event->object();
    QAccessibleInterface *face = event->accessibleInterface();
    // The texts are read now, since a later query would find only the object's latest ones.
    g_recorder->m_events.append({event->type(), object ? object->objectName() : QString(),
                                 face ? face->text(QAccessible::Name) : QString(),
                                 face ? face->text(QAccessible::Description) : QString(), messageOf(event)});
}

QStringList AccessibleEvents::spokenFor(const QString &objectName) const
{
    QStringList spoken;
    for (const Event &event : m_events) {
        if (event.objectName != objectName)
            continue;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        if (event.type == QAccessible::Announcement)
            spoken.append(event.message);
#else
        // A cleared description gives nothing to speak: "Saved", "", "Saved" yields two entries.
        if (event.type == QAccessible::DescriptionChanged && !event.description.isEmpty())
            spoken.append(event.description);
#endif
    }
    return spoken;
}

QStringList AccessibleEvents::namesOf(const QString &objectName) const
{
    QStringList names;
    for (const Event &event : m_events)
        if (event.type == QAccessible::NameChanged && event.objectName == objectName)
            names.append(event.name);
    return names;
}

} // namespace rcx::testing
