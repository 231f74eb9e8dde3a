/*
 * Reaches Qt's private parts by run-time lookup of object, slot and class names, so a name Qt has
 * dropped still compiles and shows as null or false.
 */
#include "qt_internals.h"

#include <QAbstractAnimation>
#include <QByteArrayView>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMetaObject>

using namespace Qt::StringLiterals;

namespace rcx::qt_internals {

QLineEdit *printDialogFileField(QDialog &dialog)
{
    return dialog.findChild<QLineEdit *>(u"filename"_s);
}

QComboBox *printDialogPrinters(QDialog &dialog)
{
    return dialog.findChild<QComboBox *>(u"printers"_s);
}

QDialogButtonBox *printDialogButtons(QDialog &dialog)
{
    // A button box nested in an inner widget is not taken.
    return dialog.findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly);
}

bool runPrintDialogCheck(QDialog &dialog)
{
    return QMetaObject::invokeMethod(&dialog, "_q_checkFields");
}

bool isDefaultButtonPulse(const QAbstractAnimation &animation)
{
    // Compares the exact class name, so a subclass does not match.
    return QByteArrayView(animation.metaObject()->className()) == "QWindowsVistaPulse";
}

} // namespace rcx::qt_internals
