/*
 * Writes result lines and repeats a held write every 5 ms until the hold ends or has lasted 3000
 * ms. post() leaves the repeats to a timer, while deliver() and finish() repeat in a nested event
 * loop before they return. Both ways share one waiting line, which the blocking calls clear first
 * so that the timer cannot write it too.
 */
#include "result_delivery.h"

#include <QEventLoop>

namespace rcx {

namespace {

// A reader holds the file for a moment at a time: it is looked at again this often.
constexpr std::chrono::milliseconds kRetryInterval{5};

bool outlasted(const QElapsedTimer &heldSince)
{
    return heldSince.elapsed() >= kResultHoldWait.count();
}

} // namespace

ResultDelivery::ResultDelivery(QObject *parent) : QObject(parent)
{
    m_retry.setInterval(kRetryInterval);
    connect(&m_retry, &QTimer::timeout, this, &ResultDelivery::retryWaiting);
}

void ResultDelivery::post(const QString &text, ResultPlace place)
{
    const ResultWrite write = writeResultLine(text, place);
    if (write.held) {
        // The hold is timed from the first line it kept waiting.
        if (!m_waiting)
            m_heldSince.start();
        // The clock runs on: a line replacing one held for 2000 ms has about 1000 ms left.
        m_waiting = Line{text, place};
        m_retry.start();
        return;
    }
    m_waiting.reset();
    m_retry.stop();
    if (!write.ok)
        Q_EMIT failed(write);
}

void ResultDelivery::retryWaiting()
{
    if (!m_waiting) {
        m_retry.stop();
        return;
    }
    const ResultWrite write = writeResultLine(m_waiting->text, m_waiting->place);
    if (write.held && !outlasted(m_heldSince))
        return;
    m_waiting.reset();
    m_retry.stop();
    if (!write.ok)
        Q_EMIT failed(write);
}

ResultWrite ResultDelivery::writeWaitingOut(const QString &text, ResultPlace place,
                                            const QElapsedTimer &heldSince)
{
    ResultWrite write = writeResultLine(text, place);
    while (write.held && !outlasted(heldSince)) {
        QEventLoop pause;
        QTimer::singleShot(kRetryInterval, &pause, &QEventLoop::quit);
        // Clicks and keys stay queued, so none is handled in the middle of the wait.
        pause.exec(QEventLoop::ExcludeUserInputEvents);
        write = writeResultLine(text, place);
    }
    return write;
}

ResultWrite ResultDelivery::deliver(const QString &text, ResultPlace place)
{
    // A hold that kept an older line waiting counts from then.
    QElapsedTimer heldSince = m_heldSince;
    // The clock is never stopped after a hold; without a restart, an old one would count as
    // outlasted at once.
    if (!m_waiting)
        heldSince.start();
    m_waiting.reset();
    m_retry.stop();
    return writeWaitingOut(text, place, heldSince);
}

void ResultDelivery::finish()
{
    if (!m_waiting)
        return;
    // Copied first, since the reset destroys the waiting line.
    const Line line = *m_waiting;
    m_waiting.reset();
    m_retry.stop();
    const ResultWrite write = writeWaitingOut(line.text, line.place, m_heldSince);
    if (!write.ok)
        Q_EMIT failed(write);
}

} // namespace rcx
