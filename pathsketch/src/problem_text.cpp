/*
 * Puts a read fault or a path problem into words. Both functions first prepare the parts a message
 * may need, then choose the text by kind, and a case uses just the parts that apply to it. The
 * closing words on what is drawn come from drawnPart, except where nothing is drawn at all.
 */
#include "problem_text.h"

#include "field_scanner.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace rcx::pathsketch {
namespace {

// How much of an offending field the message shows.
constexpr qsizetype kShownFieldLength = 40;

// The final return serves a value outside the enumerators, which the cast from ReadFault::field
// would let through.
QString fieldName(MapField field)
{
    switch (field) {
    case MapField::Distance: return u"distance"_s;
    case MapField::Direction: return u"direction"_s;
    case MapField::Duration: return u"duration"_s;
    }
    return {};
}

// Zero records still leave the start point on the window. One record has its own text, as the last
// line would give "Records 1 to 1 are drawn."
QString drawnPart(int recordsDrawn)
{
    if (recordsDrawn == 0)
        return u"Only the start point is drawn."_s;
    if (recordsDrawn == 1)
        return u"Only record 1 is drawn."_s;
    return u"Records 1 to %1 are drawn."_s.arg(recordsDrawn);
}

} // namespace

// The texts are filled in one pass (the many-argument arg()), so a "%1" inside
// a file name is never taken for a place to fill.
QString describeReadFault(const ReadFault &fault, const QString &path, int recordsDrawn)
{
    const QString file = QDir::toNativeSeparators(path);
    const QString record = QString::number(fault.record);
    const QString field = fieldName(MapField(fault.field));
    const QString fieldText = shownFieldText(fault.fieldText, fault.fieldTruncated, kShownFieldLength);
    const QString drawn = drawnPart(recordsDrawn);
    switch (fault.kind) {
    case ReadFault::Kind::CannotOpen:
        return u"%1 could not be read: %2. Nothing is drawn."_s.arg(file, fault.reason);
    case ReadFault::Kind::TooLarge:
        return u"%1 is %2 bytes long, far more than the %3 records the map holds; it is not read. Nothing is "
               u"drawn."_s.arg(file, QString::number(fault.fileSize), QString::number(kMaxMapRecords));
    case ReadFault::Kind::ReadError:
        return u"%1 could not be read at record %2: %3. %4"_s.arg(file, record, fault.reason, drawn);
    // The quotes keep an empty field visible: "10,,9" is reported with "" as its direction.
    case ReadFault::Kind::NotANumber:
        return u"%1, record %2, %3 field: \"%4\" is not a whole number. %5"_s.arg(file, record, field,
                                                                                  fieldText, drawn);
    case ReadFault::Kind::OutOfRange:
        return u"%1, record %2, %3 field: %4 lies outside -32768 to 32767. %5"_s.arg(file, record, field,
                                                                                     fieldText, drawn);
    // The field named is the last one read, not the one that is absent: "20,1" at the end of the
    // file gives direction.
    case ReadFault::Kind::EndsInsideRecord:
        return u"%1 ends inside record %2, after its %3 field. %4"_s.arg(file, record, field, drawn);
    case ReadFault::Kind::TooManyRecords:
        return u"%1 holds more than %2 records. %3"_s.arg(file, QString::number(kMaxMapRecords), drawn);
    case ReadFault::Kind::SlotOverflow: break; // a map names no sources
    }
    return {};
}

QString describePathProblem(const PathProblem &problem, const QString &path, int recordsDrawn)
{
    const QString file = QDir::toNativeSeparators(path);
    const QString record = QString::number(problem.record);
    const QString drawn = drawnPart(recordsDrawn);
    switch (problem.kind) {
    // Neither file nor record is named, as the window's size alone decides this: a width of 70000
    // twips puts the centre at 35000, above 32767.
    case PathProblem::Kind::StartOutsideRange:
        return u"The window is too large for a drawing of -32768 to 32767 twips. Nothing is drawn."_s;
    case PathProblem::Kind::PointOutsideRange:
        return u"%1, record %2: the move leaves the drawing range of -32768 to 32767 twips. %3"_s.arg(
            file, record, drawn);
    // A turn follows its record's move, so that record is itself drawn: a failed turn at record 3
    // leaves records 1 to 3, a failed move there leaves 1 to 2.
    case PathProblem::Kind::TurnOutsideRange:
        return u"%1, record %2: the turn is too large to compute (duration field and angle setting), so "
               u"no later record can be placed. %3"_s.arg(file, record, drawn);
    }
    return {};
}

} // namespace rcx::pathsketch
