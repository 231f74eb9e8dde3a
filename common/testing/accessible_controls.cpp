/*
 * Walks a window's widget tree and checks the names its controls give to assistive tools. The Walk
 * constructor does all the work: it collects the labels, checks the window itself, then goes down
 * through plain containers and checks each control it meets. Names and faults gather in one
 * result, which is copied out at the end.
 */
#include "accessible_controls.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rcx::testing {
namespace {

QString accessibleName(const QWidget *widget)
{
    // The query takes a non-const object, hence the cast. Qt owns the interface, so it is not
    // deleted here; a widget without one counts as unnamed.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(const_cast<QWidget *>(widget));
    return face ? face->text(QAccessible::Name) : QString();
}

bool takesText(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget) ||
           qobject_cast<const QComboBox *>(widget) || qobject_cast<const QTextEdit *>(widget) ||
           qobject_cast<const QPlainTextEdit *>(widget);
}

// Plain frames and boxes only hold controls; they are looked into, not named.
bool holdsControls(const QWidget *widget)
{
    // The exact type is compared because a cast would also accept subclasses, and every control is
    // a QWidget. A subclass with its own meta-object is therefore checked as a control.
    const QMetaObject *type = widget->metaObject();
    return type == &QWidget::staticMetaObject || type == &QFrame::staticMetaObject ||
           type == &QGroupBox::staticMetaObject;
}

class Walk
{
public:
    explicit Walk(const QWidget *window) : m_labels(window->findChildren<QLabel *>())
    {
        const QString name = accessibleName(window);
        m_result.names.append(window->objectName() + u": "_s + name);
        // A window without a title is a fault too, even though its empty name would equal the
        // empty title.
        if (name.isEmpty() || name != window->windowTitle())
            fault(window, u"is not named by its caption \"%1\""_s.arg(window->windowTitle()));
        visitChildren(window);
    }
    AccessibleControls result() const { return m_result; }

private:
    void visitChildren(const QWidget *parent)
    {
        // Direct children only: the recursion decides which widgets to enter, so the inner parts
        // of a control, such as the line edit in a spin box, are not reported separately.
        const QList<QWidget *> children = parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (const QWidget *child : children) {
            if (child->isWindow() || qobject_cast<const QLabel *>(child))
                continue; // menus and dialogs are windows of their own; static text names itself
            if (holdsControls(child))
                visitChildren(child);
            else
                visit(child);
        }
    }

    void visit(const QWidget *control)
    {
        const QString name = accessibleName(control);
        m_result.names.append(control->objectName() + u": "_s + name);
        // A name of blanks alone counts as none. Controls that are neither buttons nor text fields
        // have to pass only this test.
        if (name.trimmed().isEmpty()) {
            fault(control, u"has no name"_s);
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(control)) {
            QString caption = button->text();
            // "&Open" is compared as "Open".
            caption.remove(u'&'); // a mnemonic's mark is not read out
            if (name != caption)
                fault(control, u"is not named by its caption \"%1\""_s.arg(caption));
        } else if (takesText(control) && !isLabelCaption(name)) {
            fault(control, u"is not named by a label"_s);
        }
    }

    bool isLabelCaption(const QString &name) const
    {
        // Any label of the window will do, whether or not it is the control's buddy, but the text
        // must match exactly.
        return std::any_of(m_labels.cbegin(), m_labels.cend(),
                           [&](const QLabel *label) { return label->text() == name; });
    }

    void fault(const QWidget *widget, const QString &what)
    {
        // One arg() call fills all four places in a single pass, so a "%1" inside a name is not
        // replaced in turn.
        m_result.faults.append(
            u"%1 %2 (named \"%3\") %4"_s.arg(QString::fromLatin1(widget->metaObject()->className()),
                                             widget->objectName(), accessibleName(widget), what));
    }

    QList<QLabel *> m_labels;
    AccessibleControls m_result;
};

} // namespace

AccessibleControls walkAccessibleControls(const QWidget *window)
{
    return Walk(window).result();
}

} // namespace rcx::testing
