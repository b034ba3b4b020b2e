#pragma once

#include <QAbstractItemModel>
#include <QDialog>
#include <QPointer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QDialogButtonBox;
class QLabel;
class QTreeView;

namespace corvane::qt {

// The folders below the root "/", each listed when it is first opened. Names
// and paths are bytes, as the file system gives them; the shown text decodes
// them as UTF-8 with invalid bytes as replacement characters.
class FolderTreeModel : public QAbstractItemModel {
public:
    static constexpr int kPathRole = Qt::UserRole;

    explicit FolderTreeModel(QObject* parent = nullptr);
    ~FolderTreeModel() override;

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The entry of the absolute `path`, each folder on the way listed; a folder
    // that the listing leaves out (a hidden one) is added where it belongs.
    // Invalid for a path that is not absolute.
    QModelIndex IndexOf(const std::string& path);
    // The raw path of `index`'s folder.
    std::string PathOf(const QModelIndex& index) const;

private:
    struct Node;
    Node* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOfNode(Node* node) const;
    void List(Node* node);

    std::unique_ptr<Node> top_;  // holds the one root entry "/"
};

// The folder dialog: the title above a tree of folders that starts at the root,
// an empty status line, and OK (enabled only while a folder is selected) and
// Cancel. It stands over its owner's frame as FolderDialogPosition says. A
// folder passes through it byte for byte, whatever its name.
class FolderPicker : public QDialog {
    Q_OBJECT

public:
    FolderPicker(QWidget* owner, const QString& title);

    // Selects the folder `path` and shows it, the tree opened down to it.
    void SelectFolder(const std::string& path);
    // The selected folder's path; nothing while none is selected.
    std::optional<std::string> SelectedFolder() const;

    QTreeView* Tree() const { return tree_; }
    QDialogButtonBox* Buttons() const { return buttons_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FollowSelection();

    QPointer<QWidget> owner_;
    FolderTreeModel* model_;
    QTreeView* tree_;
    QLabel* status_;
    QDialogButtonBox* buttons_;
};

}  // namespace corvane::qt
