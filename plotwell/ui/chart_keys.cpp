/*
 * Turns a key press and its modifiers into one chart action through a single switch that keeps no
 * state.
 */
#include "chart_keys.h"

namespace rcx::plotwell {

ChartKeyAction chartKeyAction(int key, Qt::KeyboardModifiers modifiers)
{
    // Qt sets this flag for keypad keys; left in, the keypad's minus would fail the plain test and
    // do nothing.
    modifiers &= ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    switch (key) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        // Shift passes because many keyboard layouts need it to type a plus.
        return (modifiers & ~Qt::ShiftModifier) ? ChartKeyAction::None : ChartKeyAction::ZoomIn;
    case Qt::Key_Minus: return plain ? ChartKeyAction::ZoomOut : ChartKeyAction::None;
    case Qt::Key_Left: return plain ? ChartKeyAction::PanToEarlier : ChartKeyAction::None;
    case Qt::Key_Right: return plain ? ChartKeyAction::PanToLater : ChartKeyAction::None;
    case Qt::Key_Home: return plain ? ChartKeyAction::ShowWholeLog : ChartKeyAction::None;
    case Qt::Key_Menu: return ChartKeyAction::OpenMenu;
    case Qt::Key_F10: return modifiers == Qt::ShiftModifier ? ChartKeyAction::OpenMenu : ChartKeyAction::None;
    default: return ChartKeyAction::None;
    }
}

} // namespace rcx::plotwell
