// The event list's selection of many lines: reading it as runs of rows,
// selecting a set of rows or events in one step, and the Delete key.
#include "mainwindow.h"

#include "eventlistmodel.h"

#include <QItemSelectionModel>
#include <QListView>

#include <algorithm>

namespace {

// The selection as ascending, disjoint runs of rows [first, last].
std::vector<std::pair<int, int>> Runs(const QItemSelection& selection)
{
    std::vector<std::pair<int, int>> runs;
    runs.reserve(static_cast<std::size_t>(selection.size()));
    for (const QItemSelectionRange& range : selection)
        if (range.isValid())
            runs.emplace_back(range.top(), range.bottom());
    std::sort(runs.begin(), runs.end());
    // Ranges the selection model keeps do not overlap, but nothing here depends on it.
    std::vector<std::pair<int, int>> merged;
    merged.reserve(runs.size());
    for (const auto& run : runs) {
        if (!merged.empty() && run.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, run.second);
        else
            merged.push_back(run);
    }
    return merged;
}

} // namespace

int MainWindow::SelectedCount() const
{
    int count = 0;
    for (const auto& [first, last] : Runs(ui_.List1->selectionModel()->selection()))
        count += last - first + 1;
    return count;
}

std::vector<int> MainWindow::SelectedRows() const
{
    std::vector<int> rows;
    for (const auto& [first, last] : Runs(ui_.List1->selectionModel()->selection()))
        for (int row = first; row <= last; ++row)
            rows.push_back(row);
    return rows;
}

void MainWindow::SelectRows(const std::vector<int>& rows)
{
    if (rows.size() <= 1) {
        SelectLine(rows.empty() ? -1 : rows.front());
        return;
    }
    QItemSelectionModel& selection = *ui_.List1->selectionModel();
    const QItemSelection ranges = model_->RangesOf(rows);
    if (ranges.isEmpty()) {
        selection.clear();
        return;
    }
    const QModelIndex first = ranges.front().topLeft();
    // The current line first, so that one change of the selection runs the selection handler once.
    selection.setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    selection.select(ranges, QItemSelectionModel::ClearAndSelect);
    ui_.List1->scrollTo(first);
}
