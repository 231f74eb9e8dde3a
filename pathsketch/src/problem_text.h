#pragma once

#include "map_data.h"
#include "path_geometry.h"

#include <QString>

namespace rcx::pathsketch {

// What went wrong with the map, in words for the message box: the file, the
// record, the field, and how much of the path is drawn all the same.
// recordsDrawn is the number of records whose points are on the window.
QString describeReadFault(const ReadFault &fault, const QString &path, int recordsDrawn);
QString describePathProblem(const PathProblem &problem, const QString &path, int recordsDrawn);

} // namespace rcx::pathsketch
