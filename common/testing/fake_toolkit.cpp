/*
 * Stands in for the dialogs in tests: each call is recorded and returns at once, questions taking
 * their answers from queues filled beforehand.
 */
#include "fake_toolkit.h"

namespace rcx::testing {

FakeToolkit::FakeToolkit()
{
    setToolkit(this);
}

FakeToolkit::~FakeToolkit()
{
    // This does not restore an earlier fake, so instances should not be nested.
    setToolkit(nullptr);
}

void FakeToolkit::showMessage(QWidget *, const QString &text)
{
    messages.append(text);
}

void FakeToolkit::showWarning(QWidget *, const QString &text)
{
    messages.append(text);
    warnings.append(text);
}

bool FakeToolkit::askYesNo(QWidget *, const QString &text)
{
    questions.append(text);
    // The check comes first because dequeue() must not be called on an empty queue.
    return yesNoAnswers.isEmpty() ? false : yesNoAnswers.dequeue();
}

QString FakeToolkit::prompt(QWidget *, const QString &text)
{
    prompts.append(text);
    return promptAnswers.isEmpty() ? QString() : promptAnswers.dequeue();
}

void FakeToolkit::beep()
{
    ++beeps;
}

void FakeToolkit::terminate()
{
    // Only counted, so the test carries on.
    ++terminations;
}

} // namespace rcx::testing
