#pragma once

#include "result_file.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

namespace rcx {

// How long a window waits out another program's hold on result.log (a reader
// that shares no writing, such as .NET's File.ReadAllText) before it says so.
inline constexpr std::chrono::milliseconds kResultHoldWait{3000};

// Writes a window's result lines, waiting out another program's hold on the
// file while the window goes on painting, without a message: only a hold that
// outlasts kResultHoldWait fails. Elsewhere than on Windows no hold happens,
// and every line is written at once.
class ResultDelivery : public QObject
{
    Q_OBJECT
public:
    explicit ResultDelivery(QObject *parent = nullptr);

    // Writes the line now, or once the hold ends, and returns at once: a line
    // posted while another still waits takes its place, so the newest always
    // lands. failed() tells of a write that could not be made.
    void post(const QString &text, ResultPlace place);

    // Writes the line now, or waits for the hold to end (the window painting,
    // the user's input kept for later), and returns what came of it. A line
    // still waiting from post() is dropped: this one is newer.
    ResultWrite deliver(const QString &text, ResultPlace place);

    // Writes a line still waiting from post(), as deliver() would.
    void finish();

    bool isWaiting() const { return m_waiting.has_value(); }

Q_SIGNALS:
    void failed(const ResultWrite &write);

private:
    struct Line {
        QString text;
        ResultPlace place;
    };
    void retryWaiting();
    ResultWrite writeWaitingOut(const QString &text, ResultPlace place, const QElapsedTimer &heldSince);

    std::optional<Line> m_waiting;
    QElapsedTimer m_heldSince;
    QTimer m_retry;
};

} // namespace rcx
