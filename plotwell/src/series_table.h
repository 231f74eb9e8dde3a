#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace rcx::plotwell {

inline constexpr int kSlotCount = 40;
inline constexpr int kMaxRecords = 2000;
// The value of a slot before the first record that names it.
inline constexpr std::int16_t kNoValue = -9999;

// The 40 loggable sources of the brick, each with one value per log record.
// Record 0 is the state before the first record (kNoValue everywhere); record r
// is the state after the r-th record, every source carrying its latest value
// forward. The storage for all 2001 records is allocated once, at construction.
class SeriesTable
{
public:
    SeriesTable();

    int recordCount() const { return m_recordCount; }
    std::int16_t value(int slot, int record) const { return m_values[index(slot, record)]; }
    const QString &name(int slot) const { return m_names[std::size_t(slot)]; }
    bool loadFailed() const { return m_loadFailed; }

    // Back to no records: record 0 at kNoValue, the flag clear.
    void clear();
    // Appends a record that copies the previous one and gives slot `slot` the
    // value; a slot outside 0 to 39 changes nothing. False once the table is full.
    bool appendRecord(int slot, std::int16_t value);
    void setLoadFailed(bool failed) { m_loadFailed = failed; }

private:
    // Slot-major, so that one series' records lie next to each other for the chart.
    static std::size_t index(int slot, int record) { return std::size_t(slot) * (kMaxRecords + 1) + record; }

    std::vector<std::int16_t> m_values;
    std::array<QString, kSlotCount> m_names;
    int m_recordCount = 0;
    bool m_loadFailed = false;
};

} // namespace rcx::plotwell
