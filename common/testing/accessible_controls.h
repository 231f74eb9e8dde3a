#pragma once

#include <QStringList>

class QWidget;

namespace rcx::testing {

// What an assistive tool learns of a window: the window's name and that of
// each of its controls (every child widget but static text), as Qt's
// accessibility interfaces give them.
struct AccessibleControls {
    // "objectName: accessible name", the window first, then its controls in the order they were made.
    QStringList names;
    // Each control without a name, each button not named by its caption and
    // each text box not named by the caption of a label of the window.
    QStringList faults;
};

AccessibleControls walkAccessibleControls(const QWidget *window);

} // namespace rcx::testing
