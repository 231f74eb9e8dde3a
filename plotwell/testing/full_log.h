#pragma once

// The largest log plotwell charts: 2000 records that name all 40 sources in
// turn, each with values of its own. The save fault tests make files larger
// than the room left from it; the benchmarks time the full chart on it.
#include "series_table.h"

#include <QByteArray>

namespace rcx::plotwell::testing {

inline QByteArray fullLog()
{
    QByteArray log;
    for (int record = 0; record < kMaxRecords; ++record) {
        const int slot = record % kSlotCount;
        const int type = slot < 32 ? 0 : slot < 36 ? 1 : slot < 39 ? 9 : 14;
        const int number = slot < 32 ? slot : slot < 36 ? slot - 32 : slot < 39 ? slot - 36 : 0;
        const int value = (record * 37 + slot * 101) % 1000 - 200;
        log += QByteArray::number(type) + ',' + QByteArray::number(number) + ',' + QByteArray::number(value) +
               "\r\n";
    }
    return log;
}

} // namespace rcx::plotwell::testing
