#include "tools_window.h"

#include "numeric.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace rcx::tools {

ToolsWindow::ToolsWindow(QWidget *parent) : Form(u"Form1"_s, 4035, 2790, parent)
{
    setObjectName(u"Form1"_s);
    m_questionLabel = addLabel(u"What would you like to do?"_s, {120, 120, 3855, 375},
                               {Qt::AlignHCenter, false, u"MS Sans Serif"_s, 13.5, false});
    m_questionLabel->setObjectName(u"Label1"_s);

    const std::array<QString, 3> captions = {
        u"1- Download the firmware"_s,
        u"2- Clear all the RCX memory"_s,
        u"3- Turn off the RCX brick"_s,
    };
    for (int index = 0; index < int(m_actionButtons.size()); ++index) {
        m_actionButtons[index] = addButton(captions[index], {480, 600 + 600 * index, 3015, 495});
        m_actionButtons[index]->setObjectName(u"Command1(%1)"_s.arg(index));
        connect(m_actionButtons[index], &QPushButton::clicked, this, [this, index] { chooseAction(index); });
    }
    setTabOrder({m_actionButtons[0], m_actionButtons[1], m_actionButtons[2]});
}

void ToolsWindow::chooseAction(int index)
{
    writeResult(decimalText(index + 1), ResultPlace::WorkingDirectory);
    close();
}

} // namespace rcx::tools
