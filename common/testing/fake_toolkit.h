#pragma once

#include "toolkit.h"

#include <QQueue>
#include <QStringList>

namespace rcx::testing {

// Answers the modal dialogs from scripted answers and records what the window
// asked for. Installed for its lifetime; the real toolkit comes back after.
class FakeToolkit final : public Toolkit
{
public:
    FakeToolkit();
    ~FakeToolkit() override;
    FakeToolkit(const FakeToolkit &) = delete;
    FakeToolkit &operator=(const FakeToolkit &) = delete;

    void showMessage(QWidget *parent, const QString &text) override;
    void showWarning(QWidget *parent, const QString &text) override;
    bool askYesNo(QWidget *parent, const QString &text) override;
    QString prompt(QWidget *parent, const QString &text) override;
    void beep() override;
    void terminate() override;

    // Scripted answers, used in order; a question without one is answered No / cancelled.
    QQueue<bool> yesNoAnswers;
    QQueue<QString> promptAnswers;

    // What the window did, in order.
    QStringList messages;  // OK boxes, warnings among them
    QStringList warnings;  // OK boxes with the warning icon
    QStringList questions; // Yes/No boxes
    QStringList prompts;   // text prompts
    int beeps = 0;
    int terminations = 0;
};

} // namespace rcx::testing
