#include "button_pulse.h"

#include "qt_internals.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QPushButton>

namespace rcx {
namespace {

class PulseStopper final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::StyleAnimationUpdate || !qobject_cast<QPushButton *>(watched))
            return false;
        // The style's animations are children of the control they animate; the
        // pulse is the one of its kind that never ends.
        bool stopped = false;
        for (QAbstractAnimation *animation :
             watched->findChildren<QAbstractAnimation *>(Qt::FindDirectChildrenOnly)) {
            if (qt_internals::isDefaultButtonPulse(*animation) &&
                animation->state() == QAbstractAnimation::Running) {
                animation->stop();
                stopped = true;
            }
        }
        return stopped;
    }
};

} // namespace

void stopButtonPulses()
{
    // One for each application object (a test may make several, one after another).
    static QPointer<PulseStopper> stopper;
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || (stopper && stopper->parent() == application))
        return;
    stopper = new PulseStopper(application);
    application->installEventFilter(stopper);
}

} // namespace rcx
