#include "accessible_events.h"

#include <QObject>

// Qt hands accessibility events on only while a platform's assistive
// technology is active; its switch is in Qt's platform layer.
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

using namespace Qt::StringLiterals;

namespace rcx::testing {

namespace {

AccessibleEvents *g_recorder = nullptr;

QString textOf(QAccessibleEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement)
        return static_cast<QAccessibleAnnouncementEvent *>(event)->message();
#endif
    QAccessibleInterface *face = event->accessibleInterface();
    if (!face)
        return {};
    return face->text(QAccessible::Name) + u" | "_s + face->text(QAccessible::Description);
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
    QAccessible::installUpdateHandler(nullptr);
    g_recorder = nullptr;
}

void AccessibleEvents::record(QAccessibleEvent *event)
{
    if (!g_recorder)
        return;
    const QObject *object = event->object();
    g_recorder->m_events.append({event->type(), object ? object->objectName() : QString(), textOf(event)});
}

QStringList AccessibleEvents::spokenFor(const QString &objectName) const
{
    QStringList spoken;
    for (const Event &event : m_events) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        const bool speaks = event.type == QAccessible::Announcement;
#else
        const bool speaks = event.type == QAccessible::Alert;
#endif
        if (speaks && event.objectName == objectName)
            spoken.append(event.text);
    }
    return spoken;
}

} // namespace rcx::testing
