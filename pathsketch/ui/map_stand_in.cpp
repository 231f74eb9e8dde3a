/*
 * Gives screen readers a widget with an image role and a text that describe rebuilds from the
 * points passed in. The constructor registers the accessible factory and sets the text for an
 * empty drawing.
 */
#include "map_stand_in.h"

#include "twips.h"

#include <QAccessibleWidget>
#include <QPolygon>

using namespace Qt::StringLiterals;

namespace rcx::pathsketch {

namespace {

// An image to screen readers, rather than the plain container a widget is.
QAccessibleInterface *standInAccessible(const QString &, QObject *object)
{
    // Qt asks the factory about other objects too; null leaves them to other factories.
    if (auto *standIn = qobject_cast<MapStandIn *>(object))
        return new QAccessibleWidget(standIn, QAccessible::Graphic);
    return nullptr;
}

// In pixels, as the user sees the drawing.
QString mapDescription(const QList<QPoint> &points)
{
    if (points.isEmpty())
        return u"No map drawn. \"Draw map now\" draws the run in data.txt."_s;
    if (points.size() == 1)
        return u"Map of 1 point, at the centre of the window."_s;
    // With x from 100 to 1600, right() is 1600 and the difference 1500, where width() would give
    // 1501.
    const QRect extent = QPolygon(points).boundingRect();
    return u"Map of %1 points, %2 by %3 pixels across."_s.arg(points.size())
        .arg(twipsToPixels(extent.right() - extent.left()))
        .arg(twipsToPixels(extent.bottom() - extent.top()));
}

} // namespace

MapStandIn::MapStandIn(QWidget *window) : QWidget(window)
{
    static const bool installed = [] {
        QAccessible::installFactory(standInAccessible);
        return true;
    }();
    Q_UNUSED(installed)
    setObjectName(u"map"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(u"Map"_s);
    describe({});
}

void MapStandIn::describe(const QList<QPoint> &points)
{
    setAccessibleDescription(mapDescription(points));
}

} // namespace rcx::pathsketch
