#pragma once

#include "form.h"

class QLabel;
class QPushButton;

namespace rcx::sample {

// The smallest program of the result contract: one button that reports "yes".
class Form1 : public Form
{
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QPushButton *Command1 = nullptr;

    void Command1_Click();
};

} // namespace rcx::sample
