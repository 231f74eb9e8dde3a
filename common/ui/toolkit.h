#pragma once

#include <QString>

class QWidget;

namespace rcx {

// What the windows ask of the desktop beyond their own widgets: modal dialogs,
// the beep and immediate termination. The programs use the real Qt dialogs;
// tests install their own implementation so no modal loop ever runs.
class Toolkit
{
public:
    virtual ~Toolkit() = default;
    // A modal box with an OK button.
    virtual void showMessage(QWidget *parent, const QString &text) = 0;
    // The same box with a warning icon, for a problem the user can act on.
    virtual void showWarning(QWidget *parent, const QString &text) { showMessage(parent, text); }
    // A modal box with Yes and No; true for Yes.
    virtual bool askYesNo(QWidget *parent, const QString &text) = 0;
    // A modal text prompt; the typed text, empty when cancelled.
    virtual QString prompt(QWidget *parent, const QString &text) = 0;
    virtual void beep() = 0;
    // Ends the program at once, without closing its window (no unload event).
    // The real one does not return; a test's does, so callers return right after.
    virtual void terminate() = 0;
};

Toolkit &toolkit();
// Replaces the toolkit for tests; nullptr restores the real one.
void setToolkit(Toolkit *replacement);

} // namespace rcx
