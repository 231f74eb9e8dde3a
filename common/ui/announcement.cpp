/*
 * Passes the words to Qt's accessibility layer as one assertive event, or, before Qt 6.8, writes
 * them into the control's description if the caller chose that.
 */
#include "announcement.h"

#include <QAccessible>
#include <QWidget>

namespace rcx {

void announce(QWidget *control, const QString &words, WithoutAnnouncements older)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    Q_UNUSED(older)
    QAccessibleAnnouncementEvent event(control, words);
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Assertive);
    QAccessible::updateAccessibility(&event);
#else
    if (older == WithoutAnnouncements::DescribeControl)
        control->setAccessibleDescription(words);
#endif
}

} // namespace rcx
