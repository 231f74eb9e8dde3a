#pragma once

#include "series_table.h"

#include <QString>

#include <climits>
#include <cstdint>
#include <optional>
#include <vector>

namespace rcx::plotwell {

// The data of the chart: columns (series) by rows (data points), each labelled,
// with a current cell that the writes go through as on the classic chart control.
// Columns and rows are numbered from 1. A cell holds a value or nothing.
class ChartGrid
{
public:
    int columnCount() const { return int(m_columnLabels.size()); }
    int rowCount() const { return int(m_rowLabels.size()); }
    // New columns and rows come with empty labels and empty cells.
    void setColumnCount(int count);
    void setRowCount(int count);

    int column() const { return m_column; }
    int row() const { return m_row; }
    // Ignored for a number outside 1 to the count.
    void setColumn(int column);
    void setRow(int row);

    const QString &columnLabel(int column) const { return m_columnLabels[std::size_t(column - 1)]; }
    const QString &rowLabel(int row) const { return m_rowLabels[std::size_t(row - 1)]; }
    void setColumnLabel(const QString &label); // of the current column
    void setRowLabel(const QString &label);    // of the current row

    // Writes the current cell, then moves to the next row; from the last row
    // to row 1 of the next column, and from the last cell back to the first.
    void writeValue(std::int16_t value);

    std::optional<std::int16_t> cell(int row, int column) const;
    bool legendShown() const { return m_legendShown; }
    void setLegendShown(bool shown) { m_legendShown = shown; }

private:
    static constexpr std::int32_t kEmptyCell = INT32_MIN;
    std::vector<QString> m_columnLabels;
    std::vector<QString> m_rowLabels;
    std::vector<std::vector<std::int32_t>> m_cells; // by column, then row
    int m_column = 1;
    int m_row = 1;
    bool m_legendShown = false;
};

// What the chart shows before a log is loaded: columns C1 to C40, rows R1 to R120,
// one sample value per column in row 1 and no legend.
ChartGrid initialChartGrid();

// The slots the chart shows, in increasing order: those whose value at the
// last record is not the no-value marker. Column k of the chart is the k-th of them.
std::vector<int> includedSlots(const SeriesTable &table);

// Lays the grid out for the loaded log, whatever it held before: one column per
// included slot, labelled with its name; rows labelled 1 to the record count;
// the legend shown.
void setupChart(const SeriesTable &table, ChartGrid &grid);
// Writes every included slot's values, record by record, with 0 for the marker.
// Expects the grid as setupChart left it for the same table.
void fillChart(const SeriesTable &table, ChartGrid &grid);

} // namespace rcx::plotwell
