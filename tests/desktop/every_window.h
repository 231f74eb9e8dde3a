#pragma once

#include "keyboard_window.h"
#include "pathsketch_window.h"
#include "plotwell_window.h"
#include "sample_window.h"
#include "send_window.h"
#include "tools_window.h"

#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

// The one window of each of the six programs, as a Qt Test table's rows.
using WindowMaker = std::function<std::unique_ptr<QWidget>()>;
Q_DECLARE_METATYPE(WindowMaker)

template <typename Window> WindowMaker windowMaker()
{
    return [] { return std::unique_ptr<QWidget>(new Window); };
}

// A column "make" and a row for each program's window.
inline void addEveryWindow()
{
    QTest::addColumn<WindowMaker>("make");
    QTest::newRow("plotwell") << windowMaker<rcx::plotwell::PlotwellWindow>();
    QTest::newRow("pathsketch") << windowMaker<rcx::pathsketch::PathsketchWindow>();
    QTest::newRow("send") << windowMaker<rcx::send::SendWindow>();
    QTest::newRow("keyboard") << windowMaker<rcx::keyboard::KeyboardWindow>();
    QTest::newRow("tools") << windowMaker<rcx::tools::ToolsWindow>();
    QTest::newRow("sample") << windowMaker<rcx::sample::SampleWindow>();
}
