#pragma once

#include "form.h"

#include <array>

class QLabel;
class QPushButton;

namespace rcx::tools {

// Asks which maintenance action the host should perform on the brick and
// reports it as "1", "2" or "3".
class Form1 : public Form
{
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    std::array<QPushButton *, 3> Command1{};

    void Command1_Click(int Index);
};

} // namespace rcx::tools
