/*
 * Builds a form from one label and one button, placed in twips. A click on the button writes the
 * result first and then closes the form.
 */
#include "sample_form.h"

#include <QLabel>
#include <QPushButton>

namespace rcx::sample {

Form1::Form1(QWidget *parent) : Form(QStringLiteral("Form1"), 4230, 2325, parent)
{
    Label1 = addLabel(QStringLiteral("This program has perform a great computation!"), {120, 120, 3975, 495});
    Command1 = addButton(QStringLiteral("write result and quit"), {1440, 960, 1935, 615});
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    setTabOrder({Command1});
}

void Form1::Command1_Click()
{
    writeResult(QStringLiteral("yes"), ResultPlace::WorkingDirectory);
    close();
}

} // namespace rcx::sample
