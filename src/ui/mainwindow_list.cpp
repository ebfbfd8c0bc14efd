// The main window's event list: rebuilding it, the filter boxes, the
// accidentals, the track choice and the enabling that follows the selection.
#include "mainwindow.h"

#include "eventlistmodel.h"
#include "numbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>

EventFilter MainWindow::CurrentFilter() const
{
    EventFilter filter;
    for (std::size_t i = 0; i < filter.Checked.size(); ++i)
        filter.Checked[i] = ui_.Check1[i]->isChecked();
    return filter;
}

void MainWindow::SetPerEventButtons(bool enabled)
{
    for (QPushButton* button : {ui_.Command9[0], ui_.Command9[1], ui_.Command10, ui_.Command11, ui_.Command12})
        button->setEnabled(enabled);
}

void MainWindow::RefreshEventList(int position)
{
    if (position >= 0) {
        if (position >= model_->rowCount())
            return;
        if (model_->Shows(position, CurrentFilter())) {
            // An edited text can change what Automatic reads the texts as.
            PrepareListView();
            model_->RedrawRow(position);
            return;
        }
        ui_.List1->selectionModel()->clear();
        model_->RemoveRow(position);
        ui_.List1->selectionModel()->clear();
        SetPerEventButtons(false);
        return;
    }
    const int t = CurrentTrack();
    PrepareListView();
    model_->Rebuild(t, CurrentFilter());
    ui_.List1->setEnabled(true);
    SetPerEventButtons(false);
    if (t == 0) {
        ui_.Label8->clear();
        return;
    }
    const int count = song_.EventCount(t);
    std::string label = NumberToText(count);
    if (model_->rowCount() != count) {
        label += " (filtered: ";
        AppendNumber(label, model_->rowCount());
        label += ')';
    }
    ui_.Label8->setText(QString::fromLatin1(label.data(), static_cast<qsizetype>(label.size())));
}

void MainWindow::Combo1_Click()
{
    const int t = CurrentTrack();
    if (t == 0)
        return;
    RefreshEventList(-1);
    ui_.Command5->setEnabled(song_.EventCount(t) < MaxEvents);
}

void MainWindow::Check1_Click(int)
{
    if (!display_.SuppressFilterRefresh)
        Combo1_Click();
}

void MainWindow::Command6_Click(int index)
{
    display_.SuppressFilterRefresh = true;
    for (QCheckBox* box : ui_.Check1)
        box->setChecked(index == 1);
    display_.SuppressFilterRefresh = false;
    Combo1_Click();
}

void MainWindow::Option1_Click(int index)
{
    display_.UseFlats = index == 1;
    model_->SetUseFlats(display_.UseFlats);
    const std::vector<int> rows = SelectedRows();
    RefreshEventList(-1);
    SelectRows(rows);
}

int MainWindow::SelectedLine() const
{
    int line = -1;
    for (const QItemSelectionRange& range : ui_.List1->selectionModel()->selection())
        if (line < 0 || range.top() < line)
            line = range.top();
    return line;
}

void MainWindow::SelectLine(int line)
{
    if (line < 0 || line >= model_->rowCount()) {
        ui_.List1->selectionModel()->clear();
        return;
    }
    const QModelIndex index = model_->index(line);
    AnchorAt(index);
    ui_.List1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    ui_.List1->scrollTo(index);
}

void MainWindow::AnchorAt(const QModelIndex& index)
{
    // The view keeps the line a range extends from apart from the current one,
    // and sets it only from a click, a key or its own setCurrentIndex. That one
    // reads the keys held (Shift+F3 would extend) unless the view selects
    // nothing meanwhile; it changes no selection then.
    QListView& list = *ui_.List1;
    const QAbstractItemView::SelectionMode mode = list.selectionMode();
    list.setSelectionMode(QAbstractItemView::NoSelection);
    list.setCurrentIndex(index);
    list.setSelectionMode(mode);
}

void MainWindow::List1_Click()
{
    // A selection that went away leaves no event for the buttons to act on.
    const int count = SelectedCount();
    if (count == 0) {
        SetPerEventButtons(false);
        return;
    }
    ui_.Command10->setEnabled(true);
    ui_.Command11->setEnabled(true);
    ui_.Command12->setEnabled(true);
    // Several events are moved, changed and deleted together, never exchanged.
    if (count > 1) {
        ui_.Command9[0]->setEnabled(false);
        ui_.Command9[1]->setEnabled(false);
        return;
    }
    UpdateMoveButtons();
}

void MainWindow::UpdateMoveButtons()
{
    const int li = SelectedLine();
    const int t = CurrentTrack();
    if (li < 0 || t == 0)
        return;
    const int n = model_->rowCount();
    const std::int32_t time = song_.Event(t, model_->EventAt(li)).Time;
    ui_.Command9[0]->setEnabled(li > 0 && song_.Event(t, model_->EventAt(li - 1)).Time == time);
    ui_.Command9[1]->setEnabled(li < n - 1 && song_.Event(t, model_->EventAt(li + 1)).Time == time);
}
