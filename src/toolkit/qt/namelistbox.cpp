/*
 * Holds the list's names and per-row state marks in NameListModel and shows them in NameListBox.
 * The view keeps its own bitmap of selected rows and a count of them, and FollowSelection updates
 * both from the selection model's signal, so Selected needs no search. Every change of rows goes
 * through InsertEntry, RemoveEntry or RebuildEntries. These keep the bitmap aligned with the model
 * and end in KeepCurrent, so a non-empty list has a focused row after each change. Any change of
 * rows drops all marks.
 */
#include "toolkit/qt/namelistbox.h"

#include <QByteArray>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

#include "system/exception.h"

namespace corvane {

namespace {

// Returned for any row that has no mark of its own.
const EntryMark kNoMark;

// The words used for tooltips and screen readers; a failure adds its reason.
QString StateText(const EntryMark& mark) {
    switch (mark.state) {
        case EntryState::Waiting:
            return QStringLiteral("waiting");
        case EntryState::Encoding:
            return QStringLiteral("encoding");
        case EntryState::Done:
            return QStringLiteral("done");
        case EntryState::Failed:
            return QStringLiteral("failed: ") + QString::fromStdString(mark.reason);
        case EntryState::None:
            break;
    }
    return {};
}

// A small picture per state, drawn once: a hollow dot waiting, a play mark
// encoding, a check mark done, a cross failed.
const QIcon& StateIcon(EntryState state) {
    // Each state's picture is drawn once, on the first call, into a transparent 12 x 12 pixmap.
    static const auto draw = [](EntryState s) {
        QPixmap pixmap(12, 12);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        switch (s) {
            case EntryState::Waiting:
                painter.setPen(QPen(QColor(128, 128, 128), 1.5));
                painter.drawEllipse(QRectF(2.5, 2.5, 7, 7));
                break;
            case EntryState::Encoding:
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor(0, 90, 200));
                painter.drawPolygon(
                    QPolygonF({QPointF(3, 1.5), QPointF(10.5, 6), QPointF(3, 10.5)}));
                break;
            case EntryState::Done:
                painter.setPen(QPen(QColor(0, 140, 0), 2));
                painter.drawPolyline(
                    QPolygonF({QPointF(2, 6.5), QPointF(5, 9.5), QPointF(10, 2.5)}));
                break;
            case EntryState::Failed:
                painter.setPen(QPen(QColor(200, 0, 0), 2));
                painter.drawLine(QPointF(2.5, 2.5), QPointF(9.5, 9.5));
                painter.drawLine(QPointF(9.5, 2.5), QPointF(2.5, 9.5));
                break;
            case EntryState::None:
                break;
        }
        return QIcon(pixmap);
    };
    // Indexed by the enum's value, so the array's order must match EntryState's, with None first
    // and an empty icon.
    static const QIcon icons[] = {QIcon(), draw(EntryState::Waiting), draw(EntryState::Encoding),
                                  draw(EntryState::Done), draw(EntryState::Failed)};
    return icons[static_cast<int>(state)];
}

}  // namespace

int NameListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

QVariant NameListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    const std::string& name = names_[static_cast<size_t>(index.row())];
    const EntryMark& mark = Mark(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return NameListBox::ShownText(name);
        case Qt::AccessibleTextRole:
            return mark.state == EntryState::None
                       ? NameListBox::ShownText(name)
                       : NameListBox::ShownText(name) + QStringLiteral(", ") + StateText(mark);
        case Qt::DecorationRole:
            return mark.state == EntryState::None ? QVariant() : QVariant(StateIcon(mark.state));
        case Qt::ToolTipRole:
            return mark.state == EntryState::None ? QVariant() : QVariant(StateText(mark));
        // The raw bytes, for callers that must not go through the UTF-8 decoding of the shown
        // text.
        case kRawNameRole:
            return QByteArray(name.data(), static_cast<qsizetype>(name.size()));
        default:
            return {};
    }
}

// Marks are dropped with any edit because rows may have moved; the begin/end pair makes attached
// views reload everything.
void NameListModel::Reset(const std::function<void(std::vector<std::string>& names)>& edit) {
    beginResetModel();
    edit(names_);
    marks_.clear();
    endResetModel();
}

void NameListModel::Insert(int row, std::string name) {
    // Marks are indexed by row, so an insert would shift them out of place; they are cleared
    // before the rows change.
    ClearMarks();
    beginInsertRows(QModelIndex(), row, row);
    names_.insert(names_.begin() + row, std::move(name));
    endInsertRows();
}

void NameListModel::Remove(int row) {
    ClearMarks();
    beginRemoveRows(QModelIndex(), row, row);
    names_.erase(names_.begin() + row);
    endRemoveRows();
}

void NameListModel::SetMark(int row, const EntryMark& mark) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    // marks_ stays empty until the first mark, then holds one slot per row; rows outside the list
    // are ignored.
    if (marks_.empty()) {
        marks_.resize(names_.size());
    }
    marks_[static_cast<size_t>(row)] = mark;
    const QModelIndex changed = index(row);
    // Only the roles that depend on the mark are reported as changed.
    emit dataChanged(changed, changed,
                     {Qt::DecorationRole, Qt::ToolTipRole, Qt::AccessibleTextRole});
}

const EntryMark& NameListModel::Mark(int row) const {
    return marks_.empty() || row < 0 || row >= static_cast<int>(marks_.size())
               ? kNoMark
               : marks_[static_cast<size_t>(row)];
}

void NameListModel::ClearMarks() {
    if (marks_.empty()) {
        return;
    }
    marks_.clear();
    // Every row is reported so that views drop the icons and tooltips.
    if (!names_.empty()) {
        emit dataChanged(index(0), index(rowCount() - 1),
                         {Qt::DecorationRole, Qt::ToolTipRole, Qt::AccessibleTextRole});
    }
}

NameListBox::NameListBox(QWidget* parent) : QListView(parent), model_(new NameListModel(this)) {
    setModel(model_);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    // Keeps selected_ in step with every selection change, whoever makes it.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &NameListBox::FollowSelection);
}

int NameListBox::Count() const {
    return model_->rowCount();
}

void NameListBox::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) {
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
    }
}

const std::string& NameListBox::Item(int index) const {
    CheckIndex(index);
    // The reference points into the model's vector and holds only until the next change of rows.
    return model_->Names()[static_cast<size_t>(index)];
}

QString NameListBox::ShownText(int index) const {
    return ShownText(Item(index));
}

QString NameListBox::ShownText(const std::string& name) {
    // Invalid UTF-8 sequences become replacement characters; the raw bytes stay in the model.
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

bool NameListBox::Selected(int index) const {
    CheckIndex(index);
    return selected_[static_cast<size_t>(index)] != 0;
}

void NameListBox::SetSelected(int index, bool selected) {
    CheckIndex(index);
    // The bitmap is updated through the selectionChanged signal, not here.
    selectionModel()->select(model_->index(index), selected ? QItemSelectionModel::Select
                                                            : QItemSelectionModel::Deselect);
}

void NameListBox::SelectOnly(std::vector<int> rows) {
    // Once sorted and without duplicates, the rows need bounds checks only at their ends. Example:
    // 5, 3, 4, 9 becomes 3, 4, 5, 9 and the ranges 3 to 5 and 9.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (!rows.empty()) {
        CheckIndex(rows.front());
        CheckIndex(rows.back());
    }
    // One range per run of neighbouring rows, given in one call: the selection
    // model compares old and new selections range by range, so selecting from
    // empty in one step stays linear where one call per row would not.
    QItemSelection selection;
    for (size_t first = 0; first < rows.size();) {
        size_t last = first;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1) {
            ++last;
        }
        selection.select(model_->index(rows[first]), model_->index(rows[last]));
        first = last + 1;
    }
    // Clearing first drops any earlier selection, and the deselection reaches the bitmap through
    // FollowSelection.
    selectionModel()->clearSelection();
    if (!selection.isEmpty()) {
        selectionModel()->select(selection, QItemSelectionModel::Select);
    }
}

int NameListBox::ItemIndex() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void NameListBox::SetItemIndex(int index) {
    CheckIndex(index);
    // NoUpdate moves the focus without changing the selection.
    selectionModel()->setCurrentIndex(model_->index(index), QItemSelectionModel::NoUpdate);
}

void NameListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListView::mouseDoubleClickEvent(event);
    // The base handler runs first; only a left double click starts the handler, through
    // RunUserAction with guard_.
    if (event->button() == Qt::LeftButton && onDblClick_) {
        RunUserAction(guard_, onDblClick_);
    }
}

void NameListBox::RebuildEntries(
    const std::function<Rebuilt(std::vector<std::string>& names, const std::vector<char>& selected,
                                int current)>& edit) {
    // The old flags are taken out and the bitmap emptied, so a selection signal that arrives
    // before the zeroed bitmap is in place falls outside FollowSelection's clamped range. The old
    // focus row is read before the reset invalidates it.
    const std::vector<char> oldSelected = std::move(selected_);
    selected_.clear();
    const int oldCurrent = ItemIndex();
    Rebuilt rebuilt;
    // The reset clears the view's selection without telling; the bitmap is
    // rebuilt from what `edit` says and then given back to the view.
    model_->Reset(
        [&](std::vector<std::string>& names) { rebuilt = edit(names, oldSelected, oldCurrent); });
    const int count = Count();
    // The zeroed bitmap must be in place before the selection below, whose signal fills it in
    // through FollowSelection.
    selected_.assign(static_cast<size_t>(count), 0);
    selectedCount_ = 0;

    QItemSelection selection;
    // Flags beyond the new row count are ignored and rows without a flag stay unselected. Each run
    // of set flags becomes one range; flags 1, 1, 0, 1 give rows 0 to 1 and row 3.
    const int flagged = std::min(count, static_cast<int>(rebuilt.selected.size()));
    for (int first = 0; first < flagged;) {
        if (rebuilt.selected[static_cast<size_t>(first)] == 0) {
            ++first;
            continue;
        }
        int last = first;
        while (last + 1 < flagged && rebuilt.selected[static_cast<size_t>(last + 1)] != 0) {
            ++last;
        }
        selection.select(model_->index(first), model_->index(last));
        first = last + 1;
    }
    if (!selection.isEmpty()) {
        selectionModel()->select(selection, QItemSelectionModel::Select);
    }
    // A focus row out of range, such as -1, is left to KeepCurrent, which picks row 0 in a
    // non-empty list.
    if (rebuilt.current >= 0 && rebuilt.current < count) {
        selectionModel()->setCurrentIndex(model_->index(rebuilt.current),
                                          QItemSelectionModel::NoUpdate);
    }
    KeepCurrent();
}

void NameListBox::InsertEntry(int row, std::string name) {
    model_->Insert(row, std::move(name));
    // The bitmap gets a cleared flag at the same row, shifting later flags down so they stay with
    // their rows; the count is unchanged.
    selected_.insert(selected_.begin() + row, 0);
    KeepCurrent();
}

void NameListBox::RemoveEntry(int row) {
    model_->Remove(row);
    // A selected row leaves the count, and erasing its flag moves later flags up one, matching the
    // model.
    if (selected_[static_cast<size_t>(row)] != 0) {
        --selectedCount_;
    }
    selected_.erase(selected_.begin() + row);
    KeepCurrent();
}

void NameListBox::FollowSelection(const QItemSelection& selected,
                                  const QItemSelection& deselected) {
    const auto apply = [this](const QItemSelection& ranges, char flag) {
        for (const QItemSelectionRange& range : ranges) {
            const int first = std::max(range.top(), 0);
            // Ranges are clamped to the bitmap, so rows it does not cover are skipped. The count
            // changes only when a flag flips, so a repeated signal cannot count a row twice.
            const int last = std::min(range.bottom(), static_cast<int>(selected_.size()) - 1);
            for (int row = first; row <= last; ++row) {
                char& bit = selected_[static_cast<size_t>(row)];
                if (bit != flag) {
                    bit = flag;
                    selectedCount_ += flag != 0 ? 1 : -1;
                }
            }
        }
    };
    // Deselection goes first, so a row in both sets ends up selected.
    apply(deselected, 0);
    apply(selected, 1);
}

void NameListBox::KeepCurrent() {
    // A non-empty list with no focused row gets the first row as its focus, and nothing is
    // selected.
    if (Count() > 0 && !currentIndex().isValid()) {
        selectionModel()->setCurrentIndex(model_->index(0), QItemSelectionModel::NoUpdate);
    }
}

}  // namespace corvane
