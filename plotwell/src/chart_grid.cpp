#include "chart_grid.h"

#include "numeric.h"

#include <algorithm>

namespace rcx::plotwell {

void ChartGrid::setColumnCount(int count)
{
    count = std::max(count, 0);
    m_columnLabels.resize(std::size_t(count));
    m_cells.resize(std::size_t(count), std::vector<std::int32_t>(m_rowLabels.size(), kEmptyCell));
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
        grid.setColumnLabel(QStringLiteral("C") + decimalText(column));
        grid.setRow(1);
        // A gentle wave, so the sample columns are told apart.
        grid.writeValue(std::int16_t(20 + (column * 7) % 30));
    }
    for (int row = 1; row <= kRows; ++row) {
        grid.setRow(row);
        grid.setRowLabel(QStringLiteral("R") + decimalText(row));
    }
    grid.setColumn(1);
    grid.setRow(1);
    return grid;
}

namespace {

bool included(const SeriesTable &table, int slot)
{
    return table.value(slot, table.recordCount()) != kNoValue;
}

} // namespace

void SetupChart(const SeriesTable &table, ChartGrid &grid)
{
    const int records = table.recordCount();
    int k = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!included(table, slot))
            continue;
        ++k;
        grid.setColumn(k);
        grid.setColumnLabel(table.name(slot));
    }
    grid.setColumnCount(k);
    grid.setRowCount(records);
    for (int r = 1; r <= records; ++r) {
        grid.setRow(r);
        grid.setRowLabel(decimalText(r));
    }
    grid.setLegendShown(true);
}

void FillChart(const SeriesTable &table, ChartGrid &grid)
{
    const int records = table.recordCount();
    grid.setRow(1);
    int k = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!included(table, slot))
            continue;
        ++k;
        grid.setColumn(k);
        for (int r = 1; r <= records; ++r) {
            const std::int16_t value = table.value(slot, r);
            grid.writeValue(value == kNoValue ? 0 : value);
        }
    }
}

QString gridAsTabSeparatedText(const ChartGrid &grid)
{
    QString text = QStringLiteral("Record");
    for (int column = 1; column <= grid.columnCount(); ++column)
        text += QLatin1Char('\t') + grid.columnLabel(column);
    text += QLatin1Char('\n');
    for (int row = 1; row <= grid.rowCount(); ++row) {
        text += grid.rowLabel(row);
        for (int column = 1; column <= grid.columnCount(); ++column) {
            text += QLatin1Char('\t');
            if (const auto value = grid.cell(row, column))
                text += decimalText(*value);
        }
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace rcx::plotwell
