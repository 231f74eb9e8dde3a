/*
 * Lays out a question and three action buttons from constant tables, and turns a click into a
 * result. The constructor ties each button's index to its caption, place, object name and click
 * handler; the handler writes that index plus one and closes the window.
 */
#include "tools_window.h"

#include "numeric.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace rcx::tools {

namespace {

// The window's layout in twips.
constexpr int kClientWidth = 4035;
constexpr int kClientHeight = 2790;
constexpr TwipsRect kQuestionPlace{120, 120, 3855, 375};
// Entries are matched to the captions by index, so both lists must keep the same order.
constexpr std::array<TwipsRect, 3> kActionPlaces = {{
    {480, 600, 3015, 495},
    {480, 1200, 3015, 495},
    {480, 1800, 3015, 495},
}};

constexpr LabelStyle kQuestionStyle = LabelStyle{}.withAlignment(Qt::AlignHCenter).withPointSize(13.5);

} // namespace

ToolsWindow::ToolsWindow(QWidget *parent) : Form(u"Form1"_s, kClientWidth, kClientHeight, parent)
{
    setObjectName(u"Form1"_s);
    m_questionLabel = addLabel(u"What would you like to do?"_s, kQuestionPlace, kQuestionStyle);
    m_questionLabel->setObjectName(u"Label1"_s);

    const std::array<QString, 3> captions = {
        u"1- Download the firmware"_s,
        u"2- Clear all the RCX memory"_s,
        u"3- Turn off the RCX brick"_s,
    };
    for (int index = 0; index < int(m_actionButtons.size()); ++index) {
        m_actionButtons[index] = addButton(captions[index], kActionPlaces[index]);
        // Tests find the buttons by these names, "Command1(0)" to "Command1(2)".
        m_actionButtons[index]->setObjectName(u"Command1(%1)"_s.arg(index));
        connect(m_actionButtons[index], &QPushButton::clicked, this, [this, index] { chooseAction(index); });
    }
    setTabOrder({m_actionButtons[0], m_actionButtons[1], m_actionButtons[2]});
}

void ToolsWindow::chooseAction(int index)
{
    // Button 0 reports 1, matching the number its caption starts with.
    writeResult(decimalText(index + 1), ResultPlace::WorkingDirectory);
    close();
}

} // namespace rcx::tools
