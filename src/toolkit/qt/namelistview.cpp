/*
 * Presents a name list in a Qt list view. NameListModel reads names and marks from vectors it does
 * not own and answers Qt's roles for them, while NameListView keeps a per-entry selection bitmap
 * and count in step with the view's selection model. Callers change the names between a Begin and
 * an End call (reset, insert or remove), and each End call resizes the bitmap and puts the focus
 * back on an entry. Mark changes gather into one row range that a throttle later turns into a
 * single dataChanged, which the view answers by redrawing only the rows in sight.
 */
#include "toolkit/qt/namelistview.h"

#include <QAccessible>
#include <QApplication>
#include <QByteArray>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <algorithm>

namespace corvane::qt {

// Only the addresses are kept, so both vectors must stay alive and in place for as long as the
// model shows them; later changes to them reach the view only through the Begin/End calls or the
// mark notifications.
void NameListModel::ShowNames(const std::vector<std::string>& names,
                              const std::vector<EntryMark>& marks) {
    beginResetModel();
    names_ = &names;
    marks_ = &marks;
    endResetModel();
}

namespace {

// Returned by Mark for rows without a mark, so callers always get a reference to something.
const EntryMark kNoMark;

// The words for a state, also used as the tooltip and after the name in the accessible text; a
// failed entry adds its reason, and None gives an empty string.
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

// Side of each state picture in pixels, and the least height a marked row gets.
constexpr int kMarkSize = 12;

// A small picture per state, drawn once: a hollow dot waiting, a play mark
// encoding, a check mark done, a cross failed.
const QIcon& StateIcon(EntryState state) {
    // The icons are static, so they are drawn on the first call, which must come after the
    // application object exists, since QPixmap needs it.
    static const auto draw = [](EntryState s) {
        QPixmap pixmap(kMarkSize, kMarkSize);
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
    // Indexed by the state's numeric value, so the entries must stay in the order of EntryState's
    // values: no icon first, then waiting, encoding, done and failed.
    static const QIcon icons[] = {QIcon(), draw(EntryState::Waiting), draw(EntryState::Encoding),
                                  draw(EntryState::Done), draw(EntryState::Failed)};
    return icons[static_cast<int>(state)];
}

// Rows are as high as a row without a mark, or the mark if that is higher. The
// rows of a list take the height of its first entry whenever the list is laid
// out, so a mark's room around it would make them grow once a run has marked
// the first entry and shrink when the marks are cleared.
class MarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // An unmarked row keeps the base size; a marked one is measured again with its icon stripped.
    // For example, a style that gives unmarked rows 18 pixels keeps 18 rather than adding room
    // around the 12-pixel mark, while one giving 10 pixels gets 12.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (index.data(Qt::DecorationRole).isNull()) {
            return size;
        }
        // Filling the option from the index before stripping it makes the measure use the row's
        // own text and font, as an unmarked row would.
        QStyleOptionViewItem unmarked = option;
        initStyleOption(&unmarked, index);
        unmarked.features &= ~QStyleOptionViewItem::HasDecoration;
        unmarked.icon = QIcon();
        unmarked.decorationSize = QSize();
        const QWidget* widget = option.widget;
        const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        const int height =
            style->sizeFromContents(QStyle::CT_ItemViewItem, &unmarked, QSize(), widget).height();
        size.setHeight(std::max(height, kMarkSize));
        return size;
    }
};

}  // namespace

// Zero until ShowNames has given the model its names, and zero under any valid parent, since the
// list is flat.
int NameListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || names_ == nullptr ? 0 : static_cast<int>(names_->size());
}

QVariant NameListModel::data(const QModelIndex& index, int role) const {
    // Rows outside the names, such as those asked for during a removal, answer with an empty
    // variant rather than reading past the vector.
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    const std::string& name = (*names_)[static_cast<size_t>(index.row())];
    const EntryMark& mark = Mark(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return NameListView::ShownText(name);
        case Qt::AccessibleTextRole:
            // Screen readers hear the mark after the name, for example "song.flac, done", so the
            // state is not only shown by the icon.
            return mark.state == EntryState::None
                       ? NameListView::ShownText(name)
                       : NameListView::ShownText(name) + QStringLiteral(", ") + StateText(mark);
        case Qt::DecorationRole:
            return mark.state == EntryState::None ? QVariant() : QVariant(StateIcon(mark.state));
        case Qt::ToolTipRole:
            return mark.state == EntryState::None ? QVariant() : QVariant(StateText(mark));
        case kRawNameRole:
            // The exact bytes, invalid UTF-8 included, so a caller can get back the name the
            // display text may have altered.
            return QByteArray(name.data(), static_cast<qsizetype>(name.size()));
        default:
            return {};
    }
}

const EntryMark& NameListModel::Mark(int row) const {
    // A marks vector shorter than the names, including an empty one, leaves the later rows
    // unmarked rather than out of range.
    return marks_ == nullptr || row < 0 || row >= static_cast<int>(marks_->size())
               ? kNoMark
               : (*marks_)[static_cast<size_t>(row)];
}

// The throttle calls ShowChangedMarks when it fires, so any number of MarkChanged calls in between
// end in one redraw.
NameListModel::NameListModel(QObject* parent)
    : QAbstractListModel(parent), marksShown_([this] { ShowChangedMarks(); }) {}

void NameListModel::MarkChanged(int row) {
    // Widens one pending range rather than queueing rows. Marking rows 5 and then 2 leaves 2..5
    // pending, and the rows in between are redrawn too.
    changedFirst_ = changedFirst_ < 0 ? row : std::min(changedFirst_, row);
    changedLast_ = std::max(changedLast_, row);
    marksShown_.Request();
}

void NameListModel::ShowChangedMarks() {
    // Rows may have been removed since the range was recorded, so the range is clamped to the rows
    // there now. With nothing pending, first becomes 0 and last -1, and nothing is sent.
    const int first = std::max(changedFirst_, 0);
    const int last = std::min(changedLast_, rowCount() - 1);
    changedFirst_ = changedLast_ = -1;
    if (first <= last) {
        emit dataChanged(index(first), index(last),
                         {Qt::DecorationRole, Qt::ToolTipRole, Qt::AccessibleTextRole});
    }
}

void NameListModel::MarksCleared() {
    // Sent over every row, because any of them may have lost its mark.
    if (rowCount() > 0) {
        emit dataChanged(index(0), index(rowCount() - 1),
                         {Qt::DecorationRole, Qt::ToolTipRole, Qt::AccessibleTextRole});
    }
}

NameListView::NameListView(QWidget* parent)
    : QListView(parent), WidgetControl(this), model_(new NameListModel(this)) {
    setModel(model_);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row takes the first row's height, which is why MarkDelegate keeps marked rows as high
    // as unmarked ones.
    setUniformItemSizes(true);
    setItemDelegate(new MarkDelegate(this));
    // The bitmap and the count follow the selection model through this connection alone, so every
    // change of the selection must go through the model.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &NameListView::FollowSelection);
}

void NameListView::ShowNames(const std::vector<std::string>& names,
                             const std::vector<EntryMark>& marks) {
    model_->ShowNames(names, marks);
    // A model reset drops the view's selection, so every flag starts cleared and the count starts
    // at zero.
    selected_.assign(names.size(), 0);
    selectedCount_ = 0;
    KeepCurrent();
}

QString NameListView::ShownText(int index) const {
    // Goes through the model's display role; an index past the end gives an empty string.
    return model_->index(index).data(Qt::DisplayRole).toString();
}

QString NameListView::ShownText(const std::string& name) {
    // Invalid UTF-8 sequences become replacement characters rather than failing.
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

bool NameListView::Selected(int index) const {
    // Reads the bitmap, so the cost is the same for every entry.
    return selected_[static_cast<size_t>(index)] != 0;
}

void NameListView::SetSelected(int index, bool selected) {
    // Goes through the selection model so that FollowSelection updates the bitmap and the count.
    selectionModel()->select(model_->index(index), selected ? QItemSelectionModel::Select
                                                            : QItemSelectionModel::Deselect);
}

void NameListView::SelectOnly(const std::vector<int>& rows) {
    // One range per run of neighbouring rows, given in one call: the selection
    // model compares old and new selections range by range, so selecting from
    // empty in one step stays linear where one call per row would not.
    QItemSelection selection;
    // Only ascending neighbours join a run. Rows {3, 4, 5, 9} give the ranges 3..5 and 9..9, while
    // unsorted or repeated rows simply add more ranges.
    for (size_t first = 0; first < rows.size();) {
        size_t last = first;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1) {
            ++last;
        }
        selection.select(model_->index(rows[first]), model_->index(rows[last]));
        first = last + 1;
    }
    // Clearing first raises a deselection that clears the bitmap through FollowSelection; the new
    // ranges then set their flags.
    selectionModel()->clearSelection();
    if (!selection.isEmpty()) {
        selectionModel()->select(selection, QItemSelectionModel::Select);
    }
}

int NameListView::ItemIndex() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void NameListView::SetItemIndex(int index) {
    // NoUpdate moves the focus without selecting or deselecting anything.
    selectionModel()->setCurrentIndex(model_->index(index), QItemSelectionModel::NoUpdate);
}

void NameListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QListView::mouseDoubleClickEvent(event);
    // The base handling runs first; the handler then fires for any left double click, even one on
    // empty space below the entries.
    if (event->button() == Qt::LeftButton && onDblClick_) {
        onDblClick_();
    }
}

void NameListView::BeginReset() {
    // Must be paired with EndReset, and the names vector the model points to may be changed only
    // between the two.
    model_->beginResetModel();
}

// The reset clears the view's selection without telling; the bitmap is
// rebuilt from what the list says and then given back to the view.
void NameListView::EndReset(const std::vector<char>& selected, int current) {
    model_->endResetModel();
    const int count = model_->rowCount();
    // The bitmap is cleared before the new selection is given to the view, so FollowSelection
    // counts every flag from zero.
    selected_.assign(static_cast<size_t>(count), 0);
    selectedCount_ = 0;

    QItemSelection selection;
    // Flags beyond the new entry count are ignored, and entries past the end of the flags stay
    // unselected. With flags {0, 1, 1, 0, 1} and four entries, only the range 1..2 is selected.
    const int flagged = std::min(count, static_cast<int>(selected.size()));
    for (int first = 0; first < flagged;) {
        if (selected[static_cast<size_t>(first)] == 0) {
            ++first;
            continue;
        }
        int last = first;
        while (last + 1 < flagged && selected[static_cast<size_t>(last + 1)] != 0) {
            ++last;
        }
        selection.select(model_->index(first), model_->index(last));
        first = last + 1;
    }
    if (!selection.isEmpty()) {
        selectionModel()->select(selection, QItemSelectionModel::Select);
    }
    // A focus index outside the new entries is ignored, and KeepCurrent then gives the focus to
    // the first entry.
    if (current >= 0 && current < count) {
        selectionModel()->setCurrentIndex(model_->index(current), QItemSelectionModel::NoUpdate);
    }
    KeepCurrent();
}

void NameListView::EntryMarked(int row) {
    model_->MarkChanged(row);
}

void NameListView::MarksCleared() {
    model_->MarksCleared();
}

void NameListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                               const QList<int>& roles) {
    if (!topLeft.isValid() || !bottomRight.isValid()) {
        QListView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    // Assistive technology hears about the whole changed range, in sight or not, since it does not
    // go through this method's redraw.
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent changed(this,
                                                 QAccessibleTableModelChangeEvent::DataChanged);
        changed.setFirstRow(topLeft.row());
        changed.setFirstColumn(topLeft.column());
        changed.setLastRow(bottomRight.row());
        changed.setLastColumn(bottomRight.column());
        QAccessible::updateAccessibility(&changed);
    }
    // No row at the viewport's top means nothing is in sight, so there is nothing to redraw.
    const QModelIndex top = indexAt(QPoint(0, 0));
    if (!top.isValid()) {
        return;
    }
    const QModelIndex bottom = indexAt(QPoint(0, viewport()->height() - 1));
    const int first = std::max(topLeft.row(), top.row());
    // When the list ends above the viewport's bottom there is no row there, and the last row
    // bounds the redraw. Changes to rows 10..50 with rows 30..45 in sight redraw 30..45.
    const int last =
        std::min(bottomRight.row(), bottom.isValid() ? bottom.row() : model_->rowCount() - 1);
    for (int row = first; row <= last; ++row) {
        viewport()->update(visualRect(model_->index(row)));
    }
}

void NameListView::BeginInsert(int row) {
    model_->beginInsertRows(QModelIndex(), row, row);
}

void NameListView::EndInsert(int row) {
    model_->endInsertRows();
    // The new entry is unselected, and the flags of the later entries move down one place with
    // their rows.
    selected_.insert(selected_.begin() + row, 0);
    KeepCurrent();
}

void NameListView::BeginRemove(int row) {
    model_->beginRemoveRows(QModelIndex(), row, row);
}

void NameListView::EndRemove(int row) {
    model_->endRemoveRows();
    // The removed entry's flag is taken out of the count before the flag itself is erased.
    if (selected_[static_cast<size_t>(row)] != 0) {
        --selectedCount_;
    }
    selected_.erase(selected_.begin() + row);
    KeepCurrent();
}

void NameListView::FollowSelection(const QItemSelection& selected,
                                   const QItemSelection& deselected) {
    // A flag changes the count only when it really flips, so a range already in that state costs
    // nothing twice; rows outside the bitmap are skipped.
    const auto apply = [this](const QItemSelection& ranges, char flag) {
        for (const QItemSelectionRange& range : ranges) {
            const int first = std::max(range.top(), 0);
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
    // Deselections are applied before selections, so a row reported in both ends up selected.
    apply(deselected, 0);
    apply(selected, 1);
}

void NameListView::KeepCurrent() {
    if (model_->rowCount() > 0 && !currentIndex().isValid()) {
        // Gives the first entry the focus without selecting it, which is why ItemIndex returns -1
        // only for an empty list.
        selectionModel()->setCurrentIndex(model_->index(0), QItemSelectionModel::NoUpdate);
    }
}

}  // namespace corvane::qt
