#pragma once

#include <QList>
#include <QPoint>
#include <QWidget>

namespace rcx::pathsketch {

// The map is drawn on the window itself, where a screen reader finds no
// element for it: this one stands over the map's area for it, neither
// painting nor taking the mouse. Screen readers see an image named "Map",
// whose description tells the drawing.
class MapStandIn : public QWidget
{
    Q_OBJECT
public:
    explicit MapStandIn(QWidget *window);

    // The drawing now, in twips: how many points and how far they reach.
    void describe(const QList<QPoint> &points);
};

} // namespace rcx::pathsketch
