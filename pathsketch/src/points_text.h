#pragma once

#include <QList>
#include <QPoint>
#include <QString>

namespace rcx::pathsketch {

// The path's points for a spreadsheet, as tab-separated text: the heading row
// "Point", "X (twips)", "Y (twips)", then one row per point from P0 on, each
// line ending in a line feed. No points give the heading row alone.
QString pointsAsTabSeparatedText(const QList<QPoint> &points);

} // namespace rcx::pathsketch
