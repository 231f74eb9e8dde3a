/*
 * Holds each slot's value after every record, so a reader can look up any record without replaying
 * the log. Appending builds a record from the one before it.
 */
#include "series_table.h"

#include "numeric.h"

using namespace Qt::StringLiterals;

namespace rcx::plotwell {

namespace {

QString slotName(int slot)
{
    if (slot < 32)
        return u"Var"_s + decimalText(slot);
    if (slot < 36)
        return u"Tim"_s + decimalText(slot - 32);
    if (slot < 39)
        return u"Sen"_s + decimalText(slot - 35); // Sen1 is sensor 0
    return u"Watch"_s;
}

} // namespace

SeriesTable::SeriesTable() : m_values(std::size_t(kSlotCount) * (kMaxRecords + 1), kNoValue)
{
    for (int slot = 0; slot < kSlotCount; ++slot)
        m_names[std::size_t(slot)] = slotName(slot);
}

void SeriesTable::clear()
{
    m_recordCount = 0;
    m_loadFailed = false;
    // Resetting record 0 is enough: appendRecord overwrites each later record before the count
    // takes it in again.
    for (int slot = 0; slot < kSlotCount; ++slot)
        m_values[index(slot, 0)] = kNoValue;
}

bool SeriesTable::appendRecord(int slot, std::int16_t value)
{
    if (m_recordCount >= kMaxRecords)
        return false;
    const int record = ++m_recordCount;
    // Record 0 lets the first append copy a predecessor like the others.
    for (int s = 0; s < kSlotCount; ++s)
        m_values[index(s, record)] = s == slot ? value : m_values[index(s, record - 1)];
    return true;
}

} // namespace rcx::plotwell
