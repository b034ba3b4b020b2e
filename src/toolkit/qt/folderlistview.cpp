/*
 * Shows FolderEntry rows in a list view through a private model and an indenting delegate.
 * ShowEntries replaces the model's copy of the entries in a reset, then selects the current row
 * and scrolls to it. The model maps each entry's kind to an icon and an accessible description,
 * and exposes its depth and path under custom roles. The delegate reads the depth role to shift
 * each row right by kIndent pixels per level. Double clicks and Enter pass the row index to the
 * handler set with SetOnOpen.
 */
#include "toolkit/qt/folderlistview.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

namespace corvane::qt {

namespace {

QString Shown(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The open-folder picture with a dot in the highlight colour: the current folder.
QIcon CurrentFolderIcon(const QStyle& style, const QPalette& palette, int size) {
    const QIcon open = style.standardIcon(QStyle::SP_DirOpenIcon);
    QPixmap pixmap = open.pixmap(size, size);
    // When the style gives no pixmap at this size, the plain open-folder icon is used without the
    // dot.
    if (pixmap.isNull()) {
        return open;
    }
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.color(QPalette::Highlight));
    // Example: at 16 pixels the dot is 6.72 pixels wide and starts at (8.8, 8.8), so it sits in
    // the lower right corner.
    painter.drawEllipse(QRectF(size * 0.55, size * 0.55, size * 0.42, size * 0.42));
    painter.end();
    return QIcon(pixmap);
}

class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem indented = option;
        // Moving the left edge shifts everything the base delegate draws for the row, the icon,
        // text and highlight alike.
        indented.rect.setLeft(option.rect.left() + Indent(index));
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Width grows by the same indent so deep rows are not clipped; depth 2 adds 16 pixels.
        return QStyledItemDelegate::sizeHint(option, index) + QSize(Indent(index), 0);
    }

protected:
    // Every entry keeps the box the view asks for, whatever sizes its picture
    // comes in: the open-folder picture of some icon themes exists only small,
    // and rows are measured on one entry, so a closed folder's larger picture
    // would otherwise make every row taller in folders that have subfolders.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // Saved before the base call, which may replace it with the size of the icon's own
        // picture.
        const QSize asked = option->decorationSize;
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->features.testFlag(QStyleOptionViewItem::HasDecoration)) {
            option->decorationSize = asked;
        }
    }

private:
    static int Indent(const QModelIndex& index) {
        return index.data(FolderListView::kDepthRole).toInt() * FolderListView::kIndent;
    }
};

}  // namespace

class FolderListView::Model : public QAbstractListModel {
public:
    Model(const QStyle& style, const QPalette& palette, int iconSize, QObject* parent)
        : QAbstractListModel(parent),
          pathIcon_(style.standardIcon(QStyle::SP_DirOpenIcon)),
          currentIcon_(CurrentFolderIcon(style, palette, iconSize)),
          folderIcon_(style.standardIcon(QStyle::SP_DirIcon)) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // A flat list: only the invisible root has rows.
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
                // The path is handed over as raw bytes rather than decoded, so names that are not
                // valid UTF-8 keep their exact bytes.
                return QByteArray(entry.path.data(), static_cast<qsizetype>(entry.path.size()));
            default:
                return {};
        }
    }

    void SetEntries(const std::vector<FolderEntry>& entries) {
        beginResetModel();
        // The whole list is copied inside a reset, which drops the view's selection; ShowEntries
        // sets it again.
        entries_ = entries;
        endResetModel();
    }

private:
    std::vector<FolderEntry> entries_;
    QIcon pathIcon_;
    QIcon currentIcon_;
    QIcon folderIcon_;
};

// Small pictures, as a combo box shows them: a list view's own size is a
// larger one on some platforms (24 pixels with Fusion on X11).
FolderListView::FolderListView(QWidget* parent) : QListView(parent), WidgetControl(this) {
    // The same size goes to the model, so the current-folder dot is drawn on a picture of the
    // row's icon size.
    const int small = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    setIconSize(QSize(small, small));
    model_ = new Model(*style(), palette(), small, this);
    setModel(model_);
    setItemDelegate(new IndentDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Uniform sizes let the view measure a single row, which holds because the delegate keeps
    // every decoration at the asked size.
    setUniformItemSizes(true);
    setAccessibleName(QStringLiteral("Folders"));
}

void FolderListView::ShowEntries(const std::vector<FolderEntry>& entries, int current) {
    model_->SetEntries(entries);
    // A negative current leaves the list with no selection after the reset.
    if (current >= 0) {
        const QModelIndex index = model_->index(current);
        // ClearAndSelect makes the row both current and selected, so Enter opens it at once.
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
    }
}

void FolderListView::Open(int index) {
    if (onOpen_) {
        onOpen_(index);
    }
}

void FolderListView::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click on empty space gives an invalid index and opens nothing.
    const QModelIndex index = indexAt(event->position().toPoint());
    QListView::mouseDoubleClickEvent(event);
    // Only left-button double clicks open a row; the base handler still sees every double click.
    if (event->button() == Qt::LeftButton && index.isValid()) {
        Open(index.row());
    }
}

void FolderListView::keyPressEvent(QKeyEvent* event) {
    // Return and keypad Enter open the current row, and the event is accepted rather than passed
    // on to the base handler.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        currentIndex().isValid()) {
        Open(currentIndex().row());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

}  // namespace corvane::qt
