/*
 * Holds the chart's labelled cells and fills them from a SeriesTable through a current cell that
 * moves on with each write. For a loaded log, setupChart must run before fillChart with the same
 * table: it sets the size and labels but leaves old values in the cells that survive, which
 * fillChart then overwrites. Both derive the columns from includedSlots, so column k means the
 * same slot in each.
 */
#include "chart_grid.h"

#include "numeric.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rcx::plotwell {

void ChartGrid::setColumnCount(int count)
{
    count = std::max(count, 0);
    m_columnLabels.resize(std::size_t(count));
    m_cells.resize(std::size_t(count), std::vector<std::int32_t>(m_rowLabels.size(), kEmptyCell));
    // The current column stays at 1 even with no columns, so setColumnLabel and writeValue test
    // for an empty grid before they index with it.
    m_column = std::clamp(m_column, 1, std::max(count, 1));
}

void ChartGrid::setRowCount(int count)
{
    count = std::max(count, 0);
    m_rowLabels.resize(std::size_t(count));
    for (auto &column : m_cells)
        column.resize(std::size_t(count), kEmptyCell);
    m_row = std::clamp(m_row, 1, std::max(count, 1));
}

void ChartGrid::setColumn(int column)
{
    if (column >= 1 && column <= columnCount())
        m_column = column;
}

void ChartGrid::setRow(int row)
{
    if (row >= 1 && row <= rowCount())
        m_row = row;
}

void ChartGrid::setColumnLabel(const QString &label)
{
    if (columnCount() > 0)
        m_columnLabels[std::size_t(m_column - 1)] = label;
}

void ChartGrid::setRowLabel(const QString &label)
{
    if (rowCount() > 0)
        m_rowLabels[std::size_t(m_row - 1)] = label;
}

void ChartGrid::writeValue(std::int16_t value)
{
    if (columnCount() == 0 || rowCount() == 0)
        return;
    // With 2 columns of 3 rows, a write at column 1, row 3 moves on to column 2, row 1, and a
    // write at column 2, row 3 returns to column 1, row 1.
    m_cells[std::size_t(m_column - 1)][std::size_t(m_row - 1)] = value;
    if (m_row < rowCount()) {
        ++m_row;
        return;
    }
    m_row = 1;
    m_column = m_column < columnCount() ? m_column + 1 : 1;
}

std::optional<std::int16_t> ChartGrid::cell(int row, int column) const
{
    // The indexes are not checked here: row and column must lie between 1 and their counts. The
    // empty marker is outside the 16-bit range, so no written value can be taken for it.
    const std::int32_t value = m_cells[std::size_t(column - 1)][std::size_t(row - 1)];
    if (value == kEmptyCell)
        return std::nullopt;
    return static_cast<std::int16_t>(value);
}

ChartGrid initialChartGrid()
{
    constexpr int kColumns = 40;
    constexpr int kRows = 120;
    ChartGrid grid;
    grid.setColumnCount(kColumns);
    grid.setRowCount(kRows);
    for (int column = 1; column <= kColumns; ++column) {
        grid.setColumn(column);
        grid.setColumnLabel(u"C"_s + decimalText(column));
        // Each write moves the current cell to row 2, so row 1 is chosen anew for every column.
        // Column 5 gets 20 + 35 % 30 = 25.
        grid.setRow(1);
        // A gentle wave, so the sample columns are told apart.
        grid.writeValue(std::int16_t(20 + (column * 7) % 30));
    }
    for (int row = 1; row <= kRows; ++row) {
        grid.setRow(row);
        grid.setRowLabel(u"R"_s + decimalText(row));
    }
    grid.setColumn(1);
    grid.setRow(1);
    return grid;
}

std::vector<int> includedSlots(const SeriesTable &table)
{
    std::vector<int> slots;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // The last record alone decides: a slot with values earlier but the marker there gets no
        // column.
        if (table.value(slot, table.recordCount()) != kNoValue)
            slots.push_back(slot);
    }
    return slots;
}

void setupChart(const SeriesTable &table, ChartGrid &grid)
{
    const std::vector<int> slots = includedSlots(table);
    // The counts come first: a column or row beyond the count cannot be made
    // current, and its label would land on another one.
    grid.setColumnCount(int(slots.size()));
    for (int column = 1; column <= grid.columnCount(); ++column) {
        grid.setColumn(column);
        grid.setColumnLabel(table.name(slots[std::size_t(column - 1)]));
    }
    grid.setRowCount(table.recordCount());
    for (int row = 1; row <= grid.rowCount(); ++row) {
        grid.setRow(row);
        grid.setRowLabel(decimalText(row));
    }
    grid.setLegendShown(true);
}

void fillChart(const SeriesTable &table, ChartGrid &grid)
{
    const std::vector<int> slots = includedSlots(table);
    const int records = table.recordCount();
    // Setting row 1 once is enough: a column takes as many writes as the grid has rows, so the
    // last one wraps back to row 1.
    grid.setRow(1);
    for (int column = 1; column <= int(slots.size()); ++column) {
        grid.setColumn(column);
        const int slot = slots[std::size_t(column - 1)];
        for (int record = 1; record <= records; ++record) {
            const std::int16_t value = table.value(slot, record);
            grid.writeValue(value == kNoValue ? std::int16_t{0} : value);
        }
    }
}

} // namespace rcx::plotwell
