/*
 * Lays out one label and one button from the twips constants and connects the button to
 * answerYes(), which writes the result before it closes the window.
 */
#include "sample_window.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace rcx::sample {

namespace {

// The window's layout in twips.
constexpr int kClientWidth = 4230;
// 15 twips make a pixel here, so 4230 x 2325 becomes 282 x 155.
constexpr int kClientHeight = 2325;
constexpr TwipsRect kMessagePlace{120, 120, 3975, 495};
constexpr TwipsRect kAnswerPlace{1440, 960, 1935, 615};

} // namespace

SampleWindow::SampleWindow(QWidget *parent) : Form(u"Form1"_s, kClientWidth, kClientHeight, parent)
{
    // Object names are lookup keys for findChild(), so renaming one breaks such lookups.
    setObjectName(u"Form1"_s);
    m_messageLabel = addLabel(u"This program has perform a great computation!"_s, kMessagePlace);
    m_messageLabel->setObjectName(u"Label1"_s);
    m_answerButton = addButton(u"write result and quit"_s, kAnswerPlace);
    m_answerButton->setObjectName(u"Command1"_s);
    connect(m_answerButton, &QPushButton::clicked, this, &SampleWindow::answerYes);
    setTabOrder({m_answerButton});
}

void SampleWindow::answerYes()
{
    writeResult(u"yes"_s, ResultPlace::WorkingDirectory);
    close();
}

} // namespace rcx::sample
