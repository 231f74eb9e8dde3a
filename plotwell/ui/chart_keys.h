#pragma once

#include <Qt>

namespace rcx::plotwell {

// What a key pressed on the chart asks of its view. Keys that ask nothing go
// on to the window, where Enter and Esc press its buttons.
enum class ChartKeyAction { None, ZoomIn, ZoomOut, PanToEarlier, PanToLater, ShowWholeLog, OpenMenu };

// + (with or without Shift, also = and the keypad's) zooms in, - zooms out,
// Left and Right pan, Home shows the whole log, the Menu key or Shift+F10 opens
// the chart menu. Any other modifier makes a key one the chart does not use.
ChartKeyAction chartKeyAction(int key, Qt::KeyboardModifiers modifiers);

} // namespace rcx::plotwell
