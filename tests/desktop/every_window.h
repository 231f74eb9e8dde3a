#pragma once

#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

// The one window of each program of programs.txt, as a Qt Test table's rows.
using WindowMaker = std::function<std::unique_ptr<QWidget>()>;
Q_DECLARE_METATYPE(WindowMaker)

template <typename Window> WindowMaker windowMaker()
{
    return [] { return std::unique_ptr<QWidget>(new Window); };
}

// The build writes the rows from programs.txt (each program's NAME_window.h
// and its rcx::NAME::NameWindow), so that no program can be left out.
#include "every_window_rows.h"

// A column "make" and a row for each program's window.
inline void addEveryWindow()
{
    QTest::addColumn<WindowMaker>("make");
    addWindowRows();
}
