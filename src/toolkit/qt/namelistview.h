#pragma once

#include <QAbstractListModel>
#include <QItemSelection>
#include <QListView>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/qt/displaythrottle.h"
#include "toolkit/qt/widgetcontrol.h"
#include "window/namelist.h"

namespace corvane::qt {

// A name list's names as a Qt model: shown as UTF-8 with invalid bytes as
// replacement characters; the raw bytes are the kRawNameRole. An entry's mark
// shows beside its name (an icon), in its tooltip and in the text assistive
// technology reads.
class NameListModel : public QAbstractListModel {
public:
    static constexpr int kRawNameRole = Qt::UserRole;

    explicit NameListModel(QObject* parent = nullptr);

    void ShowNames(const std::vector<std::string>& names, const std::vector<EntryMark>& marks);
    const EntryMark& Mark(int row) const;
    // The view redraws changed marks at most ten times a second: a run of
    // short files marks entries far faster than anyone can read them.
    void MarkChanged(int row);
    void MarksCleared();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    using QAbstractListModel::beginInsertRows;
    using QAbstractListModel::beginRemoveRows;
    using QAbstractListModel::beginResetModel;
    using QAbstractListModel::endInsertRows;
    using QAbstractListModel::endRemoveRows;
    using QAbstractListModel::endResetModel;

private:
    void ShowChangedMarks();

    int changedFirst_ = -1;
    int changedLast_ = -1;
    DisplayThrottle marksShown_;
    const std::vector<std::string>* names_ = nullptr;
    const std::vector<EntryMark>* marks_ = nullptr;
};

// The list box of the file list and the encode list: extended multiple
// selection over a NameList's names. Each entry's selection flag is kept in a
// bitmap that follows the view's selection, so that Selected(i) costs the same
// for every entry whatever the selection looks like.
class NameListView : public QListView, public WidgetControl<corvane::NameListView> {
    Q_OBJECT

public:
    explicit NameListView(QWidget* parent = nullptr);

    void ShowNames(const std::vector<std::string>& names,
                   const std::vector<EntryMark>& marks) override;
    void EntryMarked(int row) override;
    void MarksCleared() override;

    bool Selected(int index) const override;
    void SetSelected(int index, bool selected) override;
    void SelectOnly(const std::vector<int>& rows) override;
    int SelectedCount() const override { return selectedCount_; }
    const std::vector<char>& SelectionFlags() const override { return selected_; }
    // Whenever the list holds entries and none has the focus, the first one
    // takes it, as the platform list box's caret does; so -1 means the list is empty.
    int ItemIndex() const override;
    void SetItemIndex(int index) override;

    void BeginReset() override;
    void EndReset(const std::vector<char>& selected, int current) override;
    void BeginInsert(int row) override;
    void EndInsert(int row) override;
    void BeginRemove(int row) override;
    void EndRemove(int row) override;

    void SetOnDblClick(std::function<void()> handler) override { onDblClick_ = std::move(handler); }

    // The text entry `index` shows.
    QString ShownText(int index) const;
    static QString ShownText(const std::string& name);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Redraws the changed entries in sight, and only them: the base class
    // redraws the whole viewport for a mark, and a run marks entries many
    // times a second, mostly out of sight.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    void FollowSelection(const QItemSelection& selected, const QItemSelection& deselected);
    void KeepCurrent();

    NameListModel* model_;
    std::vector<char> selected_;
    int selectedCount_ = 0;
    std::function<void()> onDblClick_;
};

}  // namespace corvane::qt
