#pragma once

// What plotwell's window tests share: the window with its controls found by
// the names they carry for the host's tools, the start-up load, and the
// readings of the record axis' labels on screen and in images, the logs, palettes
// and mouse gestures the chart's tests use.

#include "chart_view.h"
#include "palettes.h"
#include "picture_actions.h"
#include "plotwell_window.h"
#include "record_tooltip.h"
#include "save_dialog.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstdlib>

namespace rcx::plotwell::testing {

using namespace Qt::StringLiterals;

inline const QByteArray kSmallLog = "1,2,7\r\n9,0,30\r\n1,2,8\r\n";

// A control of the window by its name. Without it every later check would
// read through a null pointer, so the run stops here, naming what is missing.
template <typename T> T &control(QObject &window, const QString &name)
{
    T *found = window.findChild<T *>(name);
    if (!found)
        qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return *found;
}

struct Plotwell {
    PlotwellWindow window;
    ChartView &chart = control<ChartView>(window, u"MSChart1"_s);
    QPushButton &quitButton = control<QPushButton>(window, u"Command1"_s);
    QLabel &status = control<QLabel>(window, u"Label1"_s);
    QTimer &startTimer = control<QTimer>(window, u"Timer1"_s);
    QAction &saveImage = control<QAction>(window, u"saveImageAction"_s);
    QAction &copyImage = control<QAction>(window, u"copyImageAction"_s);
    QAction &copyData = control<QAction>(window, u"copyDataAction"_s);
    QAction &saveData = control<QAction>(window, u"saveDataAction"_s);
    QAction &resetView = control<QAction>(window, u"resetViewAction"_s);
    // What the window asked its path chooser, in order.
    QList<SaveRequest> requests;

    // Answers every save dialog with this path (empty: cancelled) and the
    // file type of this index chosen.
    void answerDialogsWith(const QString &path, int type = 0)
    {
        window.pictureActions().setPathChooser([this, path, type](const SaveRequest &request) {
            requests.append(request);
            return SaveChoice(path, type);
        });
    }
};

inline void hoverAt(QWidget &widget, const QPointF &point)
{
    QMouseEvent move(QEvent::MouseMove, point, widget.mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

// Shows the window and waits until the start-up load has run; false, with a
// warning, when the window is not shown or the load does not run. The caller
// checks it: QVERIFY(showAndLoad(form)).
[[nodiscard]] inline bool showAndLoad(Plotwell &form)
{
    form.window.show();
    if (!QTest::qWaitForWindowExposed(&form.window)) {
        qWarning("the window was not shown");
        return false;
    }
    if (!QTest::qWaitFor([&form] { return !form.status.text().isEmpty() && !form.startTimer.isActive(); })) {
        qWarning("the start-up load did not run");
        return false;
    }
    return true;
}

// The chart's title or footnote, found by its text; the run stops here when it is missing, as for a control.
inline QCPTextElement &chartText(const ChartView &chart, const QString &text)
{
    for (QCPTextElement *element : chart.findChildren<QCPTextElement *>())
        if (element->text() == text)
            return *element;
    qFatal("no chart text reads %s", qPrintable(text));
}
inline const QString kTitle = u"Datalog elements"_s;
inline const QString kFootnote = u"Note: Data are in the logged order."_s;

// What the chart's tool tip says with the mouse on this point: "Record 17",
// then a line per shown series; empty where it shows none.
inline QString toolTipAt(ChartView &chart, const QPointF &point)
{
    hoverAt(chart, point);
    const auto *tip = chart.findChild<QWidget *>(u"chartToolTip"_s);
    if (!tip || !tip->isVisible())
        return {};
    QStringList texts;
    for (const ToolTipLine &line : static_cast<const RecordToolTip *>(tip)->lines())
        texts.append(line.text);
    return texts.join(u'\n');
}

// The record axis' labels as they are now, from the chart's last redraw: what the user sees.
inline QStringList recordLabels(const ChartView &chart)
{
    QStringList labels;
    for (const QString &label : chart.xAxis->tickVectorLabels())
        if (!label.isEmpty())
            labels.append(label);
    return labels;
}

// The runs of columns of an image that hold ink (a pixel darker than mid grey),
// as first and last column: where the texts of a strip of it stand.
inline QList<QPair<int, int>> inkedRuns(const QImage &image)
{
    QList<QPair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        bool inked = false;
        for (int y = 0; y < image.height() && !inked; ++y)
            inked = qGray(image.pixel(x, y)) < 128;
        if (!inked)
            continue;
        if (!runs.isEmpty() && runs.last().second == x - 1)
            runs.last().second = x;
        else
            runs.append({x, x});
    }
    return runs;
}

// The same runs, each end within the given number of pixels: the screen draws
// cached labels on whole pixels, an export does not.
inline bool inkedRunsAlike(const QList<QPair<int, int>> &a, const QList<QPair<int, int>> &b, int tolerance)
{
    bool alike = a.size() == b.size();
    for (int i = 0; alike && i < a.size(); ++i)
        alike = std::abs(a[i].first - b[i].first) <= tolerance &&
                std::abs(a[i].second - b[i].second) <= tolerance;
    if (!alike)
        qWarning() << a << "against" << b;
    return alike;
}

// n records alternating between Var1 (the record number) and Sen1 (ten times it).
inline QByteArray longLog(int records)
{
    QByteArray log;
    for (int i = 1; i <= records; ++i)
        log += (i % 2 ? "0,1," : "9,0,") + QByteArray::number(i % 2 ? i : 10 * i) + "\r\n";
    return log;
}

// WCAG's relative luminance and the contrast ratio of two colours.
inline double luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

inline double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

using rcx::testing::addLightAndDarkPaletteRows;
using rcx::testing::ApplicationPalette;
using rcx::testing::darkPalette;
using rcx::testing::lightPalette;

// A left click that is not part of a double click.
inline void clickAt(QWidget &widget, const QPoint &point)
{
    QTest::mousePress(&widget, Qt::LeftButton, {}, point);
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, point);
}

// A double click as the window system delivers it: press, release, double-click, release.
inline void doubleClickAt(QWidget &widget, const QPoint &point)
{
    QTest::mousePress(&widget, Qt::LeftButton, {}, point);
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, point);
    QTest::mouseDClick(&widget, Qt::LeftButton, {}, point);
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, point);
}

// Press, move and release of the left button, with the modifiers held throughout.
inline void dragOn(QWidget &widget, const QPointF &from, const QPointF &to, Qt::KeyboardModifiers modifiers)
{
    const auto send = [&widget, modifiers](QEvent::Type type, const QPointF &at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, held, modifiers);
        QApplication::sendEvent(&widget, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

} // namespace rcx::plotwell::testing
