#include "first_paint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

#include <sys/resource.h>

namespace rcx::bench {
namespace {

class PaintWatcher : public QObject
{
public:
    PaintWatcher(QWidget *widget, bool (*ready)()) : QObject(widget), m_ready(ready) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_reported && (!m_ready || m_ready())) {
            // Let the paint itself run first, then take the time.
            m_reported = true;
            QTimer::singleShot(0, qApp, [] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                // The peak memory up to this moment: what ru_maxrss holds at exit
                // would also count the teardown, where Qt's font database loads
                // the font configuration of a window that never drew a letter.
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                std::printf(
                    "painted %lld %ld\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
                    usage.ru_maxrss);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool (*m_ready)() = nullptr;
    bool m_reported = false;
};

} // namespace

void reportFirstPaint(QWidget *widget, bool (*ready)())
{
    widget->installEventFilter(new PaintWatcher(widget, ready));
}

} // namespace rcx::bench
