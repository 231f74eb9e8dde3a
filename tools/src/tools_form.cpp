/*
 * Builds a window with one question and three buttons. Each button's lambda carries its index to a
 * shared handler, which writes the choice to the working directory and closes the window.
 */
#include "tools_form.h"

#include "numeric.h"

#include <QLabel>
#include <QPushButton>

namespace rcx::tools {

Form1::Form1(QWidget *parent) : Form(QStringLiteral("Form1"), 4035, 2790, parent)
{
    Label1 = addLabel(QStringLiteral("What would you like to do?"), {120, 120, 3855, 375},
                      {Qt::AlignHCenter, false, QStringLiteral("MS Sans Serif"), 13.5, false});

    const std::array<QString, 3> captions = {
        QStringLiteral("1- Download the firmware"),
        QStringLiteral("2- Clear all the RCX memory"),
        QStringLiteral("3- Turn off the RCX brick"),
    };
    for (int index = 0; index < int(Command1.size()); ++index) {
        // Rows are 600 twips apart, so index 2 gets a top of 600 + 600 * 2 = 1800.
        Command1[index] = addButton(captions[index], {480, 600 + 600 * index, 3015, 495});
        connect(Command1[index], &QPushButton::clicked, this, [this, index] { Command1_Click(index); });
    }
    setTabOrder({Command1[0], Command1[1], Command1[2]});
}

void Form1::Command1_Click(int Index)
{
    writeResult(decimalText(Index + 1), ResultPlace::WorkingDirectory);
    close();
}

} // namespace rcx::tools
