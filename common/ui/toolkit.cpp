/*
 * Shows modal Qt message boxes and text prompts behind an interface that can be swapped. Callers
 * go through toolkit(), which follows one pointer that starts at the built-in Qt object;
 * setToolkit() changes that pointer without taking ownership, so a replacement must outlive its
 * use.
 */
#include "toolkit.h"

#include "program_runner.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace rcx {
namespace {

class QtToolkit final : public Toolkit
{
public:
    void showMessage(QWidget *parent, const QString &text) override
    {
        showBox(parent, text, QMessageBox::NoIcon);
    }

    void showWarning(QWidget *parent, const QString &text) override
    {
        showBox(parent, text, QMessageBox::Warning);
    }

    bool askYesNo(QWidget *parent, const QString &text) override
    {
        QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text,
                        QMessageBox::Yes | QMessageBox::No, parent);
        box.setTextFormat(Qt::PlainText);
        // Esc and the close box count as No, the only button with a rejecting role, so nothing but
        // Yes gives true.
        return box.exec() == QMessageBox::Yes;
    }

    QString prompt(QWidget *parent, const QString &text) override
    {
        bool ok = false;
        const QString answer = QInputDialog::getText(parent, QCoreApplication::applicationName(), text,
                                                     QLineEdit::Normal, {}, &ok);
        // OK on an empty field gives an empty text too, so isEmpty() cannot tell it from
        // cancelling.
        return ok ? answer : QString();
    }

    void beep() override { QApplication::beep(); }

    [[noreturn]] void terminate() override { endProgramNow(); }

private:
    static void showBox(QWidget *parent, const QString &text, QMessageBox::Icon icon)
    {
        QMessageBox box(icon, QCoreApplication::applicationName(), text, QMessageBox::Ok, parent);
        // Messages quote paths and typed text: shown as they are, never read as markup.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
};

QtToolkit g_qtToolkit;
Toolkit *g_toolkit = &g_qtToolkit;

} // namespace

Toolkit &toolkit()
{
    return *g_toolkit;
}

void setToolkit(Toolkit *replacement)
{
    g_toolkit = replacement ? replacement : &g_qtToolkit;
}

} // namespace rcx
