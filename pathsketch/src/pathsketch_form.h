#pragma once

#include "form.h"

#include <QList>
#include <QPoint>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace rcx::pathsketch {

// The map drawer's window: draws the run in data.txt, which lies beside the
// executable, with the magnification and turning rate typed below; Quit
// reports "end" beside the executable.
class Form1 : public Form
{
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);

    QPushButton *todraw = nullptr;
    QPushButton *Toquit = nullptr;
    QLineEdit *TXTMagnify = nullptr;
    QLineEdit *TXTAngleperbump = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;

    void todraw_Click();
    void toquit_Click();

    // The folder searched for data.txt: the executable's unless a test sets another.
    void setDataDirectory(const QString &directory) { m_dataDirectory = directory; }
    QString dataPath() const;

    // The points on the window, in twips of the client area: P0, then one per record drawn.
    const QList<QPoint> &drawnPath() const { return m_drawnPath; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_dataDirectory;
    QList<QPoint> m_drawnPath;
};

} // namespace rcx::pathsketch
