#pragma once

#include <QListView>
#include <functional>
#include <vector>

#include "toolkit/qt/widgetcontrol.h"
#include "window/browsers.h"

namespace corvane::qt {

// The list box of the folder list: entries indented by depth, an open folder
// for the path, a current-folder icon for the current folder, a closed folder
// for each subfolder. A double click on an entry, or Enter, asks to open it.
class FolderListView : public QListView, public WidgetControl<corvane::FolderListView> {
    Q_OBJECT

public:
    explicit FolderListView(QWidget* parent = nullptr);

    void ShowEntries(const std::vector<FolderEntry>& entries, int current) override;
    void SetOnOpen(std::function<void(int index)> handler) override {
        onOpen_ = std::move(handler);
    }

    static constexpr int kIndent = 8;
    static constexpr int kDepthRole = Qt::UserRole;
    static constexpr int kPathRole = Qt::UserRole + 1;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Model;

    void Open(int index);

    Model* model_ = nullptr;
    std::function<void(int index)> onOpen_;
};

}  // namespace corvane::qt
