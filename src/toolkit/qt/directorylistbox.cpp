/*
 * Builds and shows a folder list. FolderListEntries turns the drive, the current folder and its
 * subfolders into an indented list. The Model exposes that list to the QListView, and
 * IndentDelegate shifts each row right by its depth. TDirectoryListBox enters a new folder through
 * VolumeState, scans it, rebuilds the entries, selects the Current one and then raises its change
 * handler. A double click or Enter reaches SetDirectory through OpenEntry, inside the user-action
 * guard.
 */
#include "toolkit/qt/directorylistbox.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

#include "system/folderlisting.h"
#include "system/paths.h"

namespace corvane {

namespace {

// Folder names are raw bytes; they are shown decoded as UTF-8.
QString Shown(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The open-folder picture with a dot in the highlight colour: the current folder.
QIcon CurrentFolderIcon(const QStyle& style, const QPalette& palette) {
    constexpr int kSize = 16;
    const QIcon open = style.standardIcon(QStyle::SP_DirOpenIcon);
    QPixmap pixmap = open.pixmap(kSize, kSize);
    // A style with no pixmap for this icon gets the plain open-folder icon, without the dot.
    if (pixmap.isNull()) {
        return open;
    }
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.color(QPalette::Highlight));
    // The dot sits in the lower-right corner: at 16 pixels it is a circle about 6.7 wide, starting
    // at 8.8 across and 8.8 down.
    painter.drawEllipse(QRectF(kSize * 0.55, kSize * 0.55, kSize * 0.42, kSize * 0.42));
    painter.end();
    return QIcon(pixmap);
}

class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Only the drawing rectangle moves. At depth 2 the row starts 16 pixels to the right (2 ×
        // kIndent).
        QStyleOptionViewItem indented = option;
        indented.rect.setLeft(option.rect.left() + Indent(index));
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The width grows by the same indent, so deep rows are not clipped.
        return QStyledItemDelegate::sizeHint(option, index) + QSize(Indent(index), 0);
    }

private:
    static int Indent(const QModelIndex& index) {
        return index.data(TDirectoryListBox::kDepthRole).toInt() * TDirectoryListBox::kIndent;
    }
};

}  // namespace

class TDirectoryListBox::Model : public QAbstractListModel {
public:
    Model(const QStyle& style, const QPalette& palette, QObject* parent)
        : QAbstractListModel(parent),
          pathIcon_(style.standardIcon(QStyle::SP_DirOpenIcon)),
          currentIcon_(CurrentFolderIcon(style, palette)),
          folderIcon_(style.standardIcon(QStyle::SP_DirIcon)) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // The list is flat: only the invisible root has rows.
        return parent.isValid() ? 0 : static_cast<int>(entries_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) {
            return {};
        }
        const FolderEntry& entry = entries_[static_cast<size_t>(index.row())];
        switch (role) {
            case Qt::DisplayRole:
            case Qt::AccessibleTextRole:
                return Shown(entry.name);
            case Qt::AccessibleDescriptionRole:
                // The kind is also spoken, because on screen only the icon tells the three kinds
                // apart.
                return entry.kind == FolderEntry::Kind::Current
                           ? QStringLiteral("current folder")
                           : (entry.kind == FolderEntry::Kind::Path ? QStringLiteral("open folder")
                                                                    : QStringLiteral("folder"));
            case Qt::DecorationRole:
                return entry.kind == FolderEntry::Kind::Current
                           ? currentIcon_
                           : (entry.kind == FolderEntry::Kind::Path ? pathIcon_ : folderIcon_);
            case kDepthRole:
                return entry.depth;
            case kPathRole:
                // The path is handed over as bytes, so a name that is not valid UTF-8 keeps its
                // exact bytes.
                return QByteArray(entry.path.data(), static_cast<qsizetype>(entry.path.size()));
            default:
                return {};
        }
    }

    const std::vector<FolderEntry>& Entries() const { return entries_; }

    void SetEntries(std::vector<FolderEntry> entries) {
        // This is a full reset, which drops the view's current row and selection; Rebuild sets
        // them again.
        beginResetModel();
        entries_ = std::move(entries);
        endResetModel();
    }

private:
    std::vector<FolderEntry> entries_;
    QIcon pathIcon_;
    QIcon currentIcon_;
    QIcon folderIcon_;
};

std::vector<FolderEntry> FolderListEntries(const std::string& drive, const std::string& directory,
                                           const std::vector<std::string>& subfolders) {
    std::vector<FolderEntry> entries;
    // With no current folder there are no entries at all, not even subfolders.
    if (directory.empty()) {
        return entries;
    }
    // A directory outside the drive, or no drive, becomes a single Current entry at depth 0 with
    // nothing above it.
    if (drive.empty() || directory.compare(0, drive.size(), drive) != 0) {
        entries.push_back({directory, directory, 0, FolderEntry::Kind::Current});
    } else {
        // For drive /mnt/d and directory /mnt/d/music/live, the entries are the root (depth 0),
        // "music" (1) and "live" (2, Current), followed by the subfolders at depth 3.
        entries.push_back({drive, drive, 0, FolderEntry::Kind::Path});
        std::string path = drive;
        size_t at = drive.size();
        while (at < directory.size()) {
            // Separators are skipped, so a doubled or leading slash adds no empty name.
            if (directory[at] == '/') {
                ++at;
                continue;
            }
            const size_t end = std::min(directory.find('/', at), directory.size());
            const std::string name = directory.substr(at, end - at);
            path = ChildPath(path, name);
            entries.push_back({path, name, entries.back().depth + 1, FolderEntry::Kind::Path});
            at = end;
        }
        // The deepest entry is the current folder. When the directory equals the drive, that entry
        // is the root itself.
        entries.back().kind = FolderEntry::Kind::Current;
    }
    // Subfolders sit one level below the Current entry, whichever branch produced it.
    const int depth = entries.back().depth + 1;
    for (const std::string& name : subfolders) {
        entries.push_back({ChildPath(directory, name), name, depth, FolderEntry::Kind::Subfolder});
    }
    return entries;
}

TDirectoryListBox::TDirectoryListBox(QWidget* parent, VolumeState& volumes)
    : QListView(parent),
      volumes_(volumes),
      model_(new Model(*style(), palette(), this)),
      directory_(CurrentDirectory().value_or("")) {
    setModel(model_);
    setItemDelegate(new IndentDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setAccessibleName(QStringLiteral("Folders"));
    if (!directory_.empty()) {
        Rebuild(ReadSubfolders(directory_));
    }
}

void TDirectoryListBox::SetDirectory(const std::string& path) {
    // The paths are compared as file names, so naming the current folder again does not rescan it.
    if (path.empty() || SameFileName(path, directory_)) {
        return;
    }
    // Nothing is changed until both entering and scanning have returned, so a failure in either
    // leaves Directory and the entries as they were.
    std::string folder = volumes_.Enter(WithoutTrailingSeparator(path));
    FolderScan scan = ScanFolder(folder);
    directory_ = std::move(folder);
    Rebuild(scan.subfolders);
    const auto offer = volumes_.OfferWavFiles(directory_, std::move(scan.wavFiles));
    // The handler runs only after the list has been rebuilt, so it sees the new Directory and
    // entries.
    if (onChange_) {
        onChange_();
    }
}

std::string TDirectoryListBox::Drive() const {
    return volumes_.DriveOf(directory_);
}

void TDirectoryListBox::SetDrive(const std::string& drive) {
    // The same drive does nothing, even when another folder on it is wanted.
    if (drive != Drive()) {
        SetDirectory(volumes_.CurrentFolderOn(drive));
    }
}

const std::vector<FolderEntry>& TDirectoryListBox::Entries() const {
    return model_->Entries();
}

void TDirectoryListBox::OpenEntry(int index) {
    // An out-of-range index is ignored.
    if (index < 0 || index >= static_cast<int>(Entries().size())) {
        return;
    }
    // The path is copied out because SetDirectory rebuilds the entries, which would leave a
    // reference into them dangling.
    const std::string path = Entries()[static_cast<size_t>(index)].path;
    RunUserAction(guard_, [this, &path] { SetDirectory(path); });
}

void TDirectoryListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    // The row is taken from the click position before the base handler runs.
    const QModelIndex index = indexAt(event->position().toPoint());
    QListView::mouseDoubleClickEvent(event);
    // Only the left button opens a folder, and only on a row; a double click on empty space does
    // nothing.
    if (event->button() == Qt::LeftButton && index.isValid()) {
        OpenEntry(index.row());
    }
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* event) {
    // Return and Enter open the current row. Every other key keeps the list's own navigation.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        currentIndex().isValid()) {
        OpenEntry(currentIndex().row());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void TDirectoryListBox::Rebuild(const std::vector<std::string>& subfolders) {
    model_->SetEntries(FolderListEntries(Drive(), directory_, subfolders));
    const std::vector<FolderEntry>& entries = Entries();
    currentEntry_ = -1;
    // FolderListEntries marks one entry Current whenever it returns any, so -1 stays only for an
    // empty list.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].kind == FolderEntry::Kind::Current) {
            currentEntry_ = static_cast<int>(i);
        }
    }
    if (currentEntry_ >= 0) {
        const QModelIndex current = model_->index(currentEntry_);
        // The selection and the keyboard's current row move to the current folder, which is then
        // scrolled into view.
        selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
        scrollTo(current);
    }
}

}  // namespace corvane
