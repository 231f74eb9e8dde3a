#include "first_paint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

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
                std::printf("painted %lld\n",
                            static_cast<long long>(
                                std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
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
