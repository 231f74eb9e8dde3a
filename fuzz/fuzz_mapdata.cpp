// The map data reader and the path on arbitrary bytes. Besides not crashing,
// the reader keeps its promises: at most 100 records, and when it reports no
// fault the records are exactly the fields of the file, three by three, as a
// plain splitting of the text reads them (the same model the datalog reader
// is held to, as both read through one scanner). The path has a point for every record
// up to the one it stops at.
#include "map_data.h"
#include "path_geometry.h"

#include "plain_fields.h"

#include <QBuffer>
#include <QByteArray>
#include <QList>

#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace rcx::pathsketch;
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const MapData map = readMapRecords(&buffer);

    check(map.records.size() <= kMaxMapRecords);
    if (!map.fault) {
        if (bytes.startsWith("\xEF\xBB\xBF")) // the plain model knows no byte-order mark
            bytes.remove(0, 3);
        const QList<QByteArray> fields = plainFields(bytes);
        check(fields.size() == 3 * map.records.size());
        for (qsizetype k = 0; k < map.records.size(); ++k) {
            bool ok = false;
            check(fields[3 * k].toShort(&ok) == map.records[k].distance && ok);
            const short direction = fields[3 * k + 1].toShort(&ok);
            check(ok && map.records[k].turnSign == (direction > 0 ? -1 : 1));
            check(fields[3 * k + 2].toShort(&ok) == map.records[k].duration && ok);
        }
    } else if (map.fault->kind != rcx::ReadFault::Kind::CannotOpen) {
        // The records before the fault are all kept.
        check(map.fault->record >= map.records.size());
    }

    const MapPath path = computePath(map.records, 6930, 5145, u"10"_s, u"10"_s);
    check(path.points.size() <= map.records.size() + 1);
    if (!path.problem)
        check(path.points.size() == map.records.size() + 1);
    return 0;
}
