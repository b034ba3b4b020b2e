/*
 * Lets the user pick a folder from a tree of the file system that is filled as it is browsed.
 * FolderTreeModel keeps Node objects under an invisible top node whose one child is the root "/",
 * and model indexes carry raw Node pointers. A node lists its subfolders only when the view
 * fetches more or IndexOf walks through it. FolderPicker shows the model in a tree view, enables
 * OK only while a folder is current, and SelectFolder expands the path to a given folder. On a
 * show from the program it moves itself to a place worked out from its owner window's frame.
 */
#include "toolkit/qt/folderpicker.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "system/folderlisting.h"
#include "toolkit/qt/dialogs.h"

namespace corvane::qt {

struct FolderTreeModel::Node {
    std::string name;
    std::string path;
    Node* parent = nullptr;
    int row = 0;
    std::vector<std::unique_ptr<Node>> children;
    bool listed = false;

    // Inserts at `at` and renumbers that position and every later sibling, since row is also the
    // model row; adding at 1 among three children moves the old rows 1 and 2 to 2 and 3.
    Node* Add(int at, std::string childName) {
        auto child = std::make_unique<Node>();
        // The path is built before the name is moved from.
        child->path = ChildPath(path, childName);
        child->name = std::move(childName);
        child->parent = this;
        Node* added = child.get();
        children.insert(children.begin() + at, std::move(child));
        for (size_t i = static_cast<size_t>(at); i < children.size(); ++i) {
            children[i]->row = static_cast<int>(i);
        }
        return added;
    }
};

FolderTreeModel::FolderTreeModel(QObject* parent)
    : QAbstractItemModel(parent), top_(std::make_unique<Node>()) {
    // The top node counts as listed so no folder is ever read for it; "/" starts unlisted and is
    // read on first expansion.
    top_->listed = true;
    auto root = std::make_unique<Node>();
    root->name = root->path = std::string(1, '/');
    root->parent = top_.get();
    top_->children.push_back(std::move(root));
}

FolderTreeModel::~FolderTreeModel() = default;

FolderTreeModel::Node* FolderTreeModel::NodeOf(const QModelIndex& index) const {
    // The invalid index stands for the top node; every valid index carries its Node pointer.
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : top_.get();
}

QModelIndex FolderTreeModel::IndexOfNode(Node* node) const {
    // Add keeps row in step with the position among the parent's children, so this index matches
    // the model's row order.
    return node == top_.get() ? QModelIndex() : createIndex(node->row, 0, node);
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const Node* node = NodeOf(parent);
    if (column != 0 || row < 0 || row >= static_cast<int>(node->children.size())) {
        return {};
    }
    return createIndex(row, 0, node->children[static_cast<size_t>(row)].get());
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) {
        return {};
    }
    return IndexOfNode(NodeOf(child)->parent);
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
    return parent.column() > 0 ? 0 : static_cast<int>(NodeOf(parent)->children.size());
}

int FolderTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

bool FolderTreeModel::hasChildren(const QModelIndex& parent) const {
    const Node* node = NodeOf(parent);
    // An unlisted node claims children so the view draws an expander before reading; once listed,
    // only real children count.
    return !node->listed || !node->children.empty();
}

bool FolderTreeModel::canFetchMore(const QModelIndex& parent) const {
    return !NodeOf(parent)->listed;
}

void FolderTreeModel::fetchMore(const QModelIndex& parent) {
    List(NodeOf(parent));
}

void FolderTreeModel::List(Node* node) {
    if (node->listed) {
        return;
    }
    // Marked before reading, so a folder whose read comes back empty is not read again.
    node->listed = true;
    std::vector<std::string> names = ReadSubfolders(node->path);
    if (names.empty()) {
        return;
    }
    // An unlisted node has no children, because IndexOf lists a node before adding to it, so the
    // new rows are 0..n-1.
    beginInsertRows(IndexOfNode(node), 0, static_cast<int>(names.size()) - 1);
    node->children.reserve(names.size());
    for (std::string& name : names) {
        // Appended in the order ReadSubfolders returns; IndexOf's lower_bound relies on that order
        // agreeing with CompareListOrder.
        node->Add(static_cast<int>(node->children.size()), std::move(name));
    }
    endInsertRows();
}

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const Node* node = NodeOf(index);
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return QString::fromUtf8(node->name.data(), static_cast<qsizetype>(node->name.size()));
        case Qt::DecorationRole:
            // Every node shows the closed-folder icon from the application's style.
            return QApplication::style()->standardIcon(QStyle::SP_DirIcon);
        case kPathRole:
            return QByteArray(node->path.data(), static_cast<qsizetype>(node->path.size()));
        default:
            return {};
    }
}

QModelIndex FolderTreeModel::IndexOf(const std::string& path) {
    // Only absolute paths resolve; anything else gives an invalid index.
    if (path.empty() || path.front() != '/') {
        return {};
    }
    Node* node = top_->children.front().get();
    size_t at = 0;
    // Example: "/usr//lib/" skips each slash and looks up "usr" then "lib"; for "/" the loop never
    // runs and the root's index is returned.
    while (at < path.size()) {
        if (path[at] == '/') {
            ++at;
            continue;
        }
        const size_t end = std::min(path.find('/', at), path.size());
        const std::string name = path.substr(at, end - at);
        at = end;
        List(node);
        auto& children = node->children;
        const auto place =
            std::lower_bound(children.begin(), children.end(), name,
                             [](const std::unique_ptr<Node>& child, const std::string& wanted) {
                                 return CompareListOrder(child->name, wanted) < 0;
                             });
        // An exact name match is needed; lower_bound only gives the sorted position.
        if (place != children.end() && (*place)->name == name) {
            node = place->get();
            continue;
        }
        // A component absent from the listing is inserted at its sorted place, so the path still
        // resolves to a node.
        const int row = static_cast<int>(place - children.begin());
        beginInsertRows(IndexOfNode(node), row, row);
        node = node->Add(row, name);
        endInsertRows();
    }
    return IndexOfNode(node);
}

std::string FolderTreeModel::PathOf(const QModelIndex& index) const {
    return index.isValid() ? NodeOf(index)->path : std::string();
}

FolderPicker::FolderPicker(QWidget* owner, const QString& title)
    : QDialog(owner),
      owner_(owner),
      model_(new FolderTreeModel(this)),
      tree_(new QTreeView(this)),
      status_(new QLabel(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
    setWindowTitle(title);
    auto* heading = new QLabel(title, this);
    heading->setTextFormat(Qt::PlainText);
    heading->setBuddy(tree_);
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    tree_->setUniformRowHeights(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setAccessibleName(title);
    status_->setAccessibleName(QStringLiteral("Status"));
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FolderPicker::FollowSelection);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(tree_, 1);
    layout->addWidget(status_);
    layout->addWidget(buttons_);
    resize(320, 400);
    // Opens the root row so its subfolders show from the start.
    tree_->expand(model_->index(0, 0));
    // Sets OK's state for the start, when no folder is current.
    FollowSelection();
}

void FolderPicker::SelectFolder(const std::string& path) {
    const QModelIndex folder = model_->IndexOf(path);
    if (!folder.isValid()) {
        return;
    }
    // Each ancestor is expanded so the row is visible before it becomes current.
    for (QModelIndex above = folder.parent(); above.isValid(); above = above.parent()) {
        tree_->expand(above);
    }
    tree_->setCurrentIndex(folder);
    tree_->scrollTo(folder);
}

std::optional<std::string> FolderPicker::SelectedFolder() const {
    const QModelIndex current = tree_->currentIndex();
    if (!current.isValid()) {
        return std::nullopt;
    }
    return model_->PathOf(current);
}

void FolderPicker::FollowSelection() {
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(tree_->currentIndex().isValid());
}

void FolderPicker::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows, which come from the window system, leave the dialog where it is; only
    // shows from the program reposition it.
    if (event->spontaneous() || owner_ == nullptr) {
        return;
    }
    const QRect frame = owner_->window()->frameGeometry();
    // Uses the dialog's own frame width, which is known once the base show has run.
    const DialogPosition at = FolderDialogPosition(frame.left(), frame.top(), frame.width(),
                                                   frame.height(), frameGeometry().width());
    move(at.x, at.y);
}

}  // namespace corvane::qt
