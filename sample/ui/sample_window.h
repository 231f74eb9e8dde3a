#pragma once

#include "form.h"

class QLabel;
class QPushButton;

namespace rcx::sample {

// The smallest program of the result contract: one button that reports "yes".
class SampleWindow : public Form
{
    Q_OBJECT
public:
    explicit SampleWindow(QWidget *parent = nullptr);

private Q_SLOTS:
    // Reports "yes" and closes.
    void answerYes();

private:
    QLabel *m_messageLabel = nullptr;
    QPushButton *m_answerButton = nullptr;
};

} // namespace rcx::sample
