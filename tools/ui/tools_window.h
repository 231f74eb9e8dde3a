#pragma once

#include "form.h"

#include <array>

class QLabel;
class QPushButton;

namespace rcx::tools {

// Asks which maintenance action the host should perform on the brick and
// reports it as "1", "2" or "3".
class ToolsWindow : public Form
{
    Q_OBJECT
public:
    explicit ToolsWindow(QWidget *parent = nullptr);

private Q_SLOTS:
    // Reports the action of the button at `index` (0 to 2) and closes.
    void chooseAction(int index);

private:
    QLabel *m_questionLabel = nullptr;
    std::array<QPushButton *, 3> m_actionButtons{};
};

} // namespace rcx::tools
