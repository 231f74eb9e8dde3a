#include "form.h"

#include "button_pulse.h"
#include "label_font.h"
#include "result_delivery.h"
#include "toolkit.h"
#include "twips.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace rcx {
namespace {

// Whether a key types a character, as the classic desktop counts them:
// Backspace, Enter and Esc do even without text, Delete does not.
bool typesCharacter(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: return true;
    default: break;
    }
    const QString text = event.text();
    return !text.isEmpty() && text.front() != QChar(0x7f);
}

} // namespace

Form::Form(const QString &caption, int clientWidthTwips, int clientHeightTwips, QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setWindowTitle(caption);
    resize(twipsSize(clientWidthTwips, clientHeightTwips));
    installEventFilter(this);
    stopButtonPulses();
    m_results = new ResultDelivery(this);
    connect(m_results, &ResultDelivery::failed, this, &Form::showWriteFailure);
}

Form::~Form() = default;

void Form::placeInTwips(QWidget *control, TwipsRect place)
{
    control->setGeometry(toPixels(place));
}

QLabel *Form::addLabel(const QString &caption, TwipsRect place, const LabelStyle &style)
{
    auto *label = new QLabel(this);
    // A caption may be text the user typed or pasted: it is never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(caption);
    placeInTwips(label, place);
    label->setAlignment(style.alignment | Qt::AlignTop);
    label->setWordWrap(true);
    if (style.singleBorder)
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setFont(labelFont(style.fontFamily, style.pointSize, style.bold));
    fitFontToBox(label);
    return label;
}

QPushButton *Form::addButton(const QString &caption, TwipsRect place)
{
    auto *button = new QPushButton(caption, this);
    placeInTwips(button, place);
    // Enter on a focused button presses that button, as on the classic desktop.
    button->setAutoDefault(true);
    button->installEventFilter(this);
    fitFontToButton(button);
    return button;
}

QLineEdit *Form::addTextBox(const QString &text, TwipsRect place)
{
    auto *box = new QLineEdit(text, this);
    placeInTwips(box, place);
    box->installEventFilter(this);
    return box;
}

void Form::labelTextBox(QLineEdit *box, QLabel *label)
{
    // Qt's accessible name of a control with no name of its own is the
    // caption of the label whose buddy it is, and follows that caption.
    label->setBuddy(box);
}

void Form::setDefaultButton(QPushButton *button)
{
    if (m_defaultButton)
        m_defaultButton->setDefault(false);
    m_defaultButton = button;
    if (button)
        button->setDefault(true);
}

void Form::setCancelButton(QPushButton *button)
{
    m_cancelButton = button;
}

void Form::setTabOrder(std::initializer_list<QWidget *> controls)
{
    QWidget *previous = nullptr;
    for (QWidget *control : controls) {
        // Qt ignores a link to or from a control that Tab never reaches (a
        // label), which would leave the controls around it in the order they
        // were made: the link goes between the ones that take the focus.
        if (!(control->focusPolicy() & Qt::TabFocus))
            continue;
        if (!m_firstInTabOrder)
            m_firstInTabOrder = control;
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

void Form::setKeyPreview(bool on)
{
    m_keyPreview = on;
    if (on && focusPolicy() == Qt::NoFocus)
        setFocusPolicy(Qt::StrongFocus);
    if (on)
        watchKeysOfEveryControl();
}

void Form::watchKeysOfEveryControl()
{
    const QList<QWidget *> controls = findChildren<QWidget *>();
    for (QWidget *control : controls)
        control->installEventFilter(this); // installing twice keeps one filter
}

void Form::previewKeyDown(QKeyEvent *) {}
void Form::previewCharacter(QKeyEvent *) {}

void Form::showMessage(const QString &text)
{
    toolkit().showMessage(this, text);
}

void Form::showWarning(const QString &text)
{
    toolkit().showWarning(this, text);
}

bool Form::askYesNo(const QString &text)
{
    return toolkit().askYesNo(this, text);
}

QString Form::prompt(const QString &text)
{
    return toolkit().prompt(this, text);
}

void Form::beep()
{
    toolkit().beep();
}

void Form::terminate()
{
    m_terminated = true;
    toolkit().terminate();
}

bool Form::writeResult(const QString &text, ResultPlace place)
{
    const ResultWrite write = m_results->deliver(text, place);
    if (!write.ok)
        showWriteFailure(write);
    return write.ok;
}

void Form::postResult(const QString &text, ResultPlace place)
{
    m_results->post(text, place);
}

void Form::showWriteFailure(const ResultWrite &write)
{
    showMessage(u"The result could not be written to %1: %2"_s.arg(QDir::toNativeSeparators(write.path),
                                                                   write.reason));
}

bool Form::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType())
        return handleKey(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event));
    return QWidget::eventFilter(watched, event);
}

// A key reaches the focused control first and, when the control ignores it,
// the window again: the window previews it on the first of these only.
bool Form::isFirstDelivery(QWidget *receiver) const
{
    if (receiver != this)
        return isAncestorOf(receiver);
    const QWidget *focus = QApplication::focusWidget();
    return !(focus && focus != this && isAncestorOf(focus));
}

// Returns true when the key was consumed here and must not reach the control.
bool Form::handleKey(QWidget *receiver, QKeyEvent *event)
{
    const int key = event->key();
    const bool isEnter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const auto *focusedButton = qobject_cast<QPushButton *>(receiver);

    if (isEnter && !focusedButton && m_defaultButton && m_defaultButton->isEnabled()) {
        m_defaultButton->click();
        return true;
    }
    if (key == Qt::Key_Escape && m_cancelButton && m_cancelButton->isEnabled()) {
        m_cancelButton->click();
        return true;
    }

    if (m_keyPreview && isFirstDelivery(receiver)) {
        previewKeyDown(event);
        if (m_terminated)
            return true;
        if (typesCharacter(*event))
            previewCharacter(event);
    }
    // The focused control gets the key after the window.
    return false;
}

void Form::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        if (m_keyPreview)
            watchKeysOfEveryControl(); // controls added after key preview was turned on

        if (m_firstInTabOrder)
            m_firstInTabOrder->setFocus(Qt::TabFocusReason);
        else if (m_keyPreview)
            setFocus(Qt::OtherFocusReason);
    }
}

void Form::closeEvent(QCloseEvent *event)
{
    m_results->finish();
    QWidget::closeEvent(event);
}

} // namespace rcx
