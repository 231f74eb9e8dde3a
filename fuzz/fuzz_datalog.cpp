// The datalog reader on arbitrary bytes. Besides not crashing, it keeps its
// promises: at most 2000 records; record 0 holds no value anywhere; each record
// changes at most one slot, everything else carried forward; and when it
// reports no fault, the table is exactly what a plain model of the log makes of
// the file's fields.
#include "datalog_reader.h"
#include "series_table.h"

#include "plain_fields.h"

#include <QBuffer>
#include <QByteArray>
#include <QList>

#include <array>
#include <cstdint>
#include <cstdlib>

using namespace rcx::plotwell;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// The log as the brick's sources see it: the slot of each record from its
// source type and number (an unknown type keeps the previous slot), its value
// there, and every other slot carried forward.
void checkAgainstModel(const QList<QByteArray> &fields, const SeriesTable &table)
{
    check(fields.size() == 3 * table.recordCount());
    std::array<std::int16_t, kSlotCount> state;
    state.fill(kNoValue);
    int slot = 0;
    for (int r = 1; r <= table.recordCount(); ++r) {
        bool ok[3] = {};
        const int type = fields[3 * (r - 1)].toShort(&ok[0]);
        const int number = fields[3 * (r - 1) + 1].toShort(&ok[1]);
        const std::int16_t value = fields[3 * (r - 1) + 2].toShort(&ok[2]);
        check(ok[0] && ok[1] && ok[2]);
        switch (type) {
        case 0: slot = number; break;
        case 1: slot = number + 32; break;
        case 9: slot = number + 36; break;
        case 14: slot = number + 39; break;
        default: break;
        }
        if (slot >= 0 && slot < kSlotCount)
            state[std::size_t(slot)] = value;
        for (int s = 0; s < kSlotCount; ++s)
            check(table.value(s, r) == state[std::size_t(s)]);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    static SeriesTable table; // allocated once, as the program does; every read clears it
    const std::optional<rcx::ReadFault> fault = readDatalogRecords(&buffer, table);

    check(table.recordCount() >= 0 && table.recordCount() <= kMaxRecords);
    for (int s = 0; s < kSlotCount; ++s)
        check(table.value(s, 0) == kNoValue);
    for (int r = 1; r <= table.recordCount(); ++r) {
        int changed = 0;
        for (int s = 0; s < kSlotCount; ++s)
            changed += table.value(s, r) != table.value(s, r - 1);
        check(changed <= 1);
    }
    if (fault) {
        check(fault->recordsKept == table.recordCount());
        check(!describeFault(*fault).isEmpty());
    } else {
        if (bytes.startsWith("\xEF\xBB\xBF")) // the plain model knows no byte-order mark
            bytes.remove(0, 3);
        checkAgainstModel(plainFields(bytes), table);
    }
    return 0;
}
