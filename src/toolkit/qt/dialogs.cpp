#include "toolkit/qt/dialogs.h"

#include <QMessageBox>

#include "toolkit/qt/folderpicker.h"

namespace corvane {

namespace {

void ShowBox(QMessageBox::Icon icon, const std::string& text, const std::string& caption) {
    QMessageBox box(icon, QString::fromUtf8(caption), QString::fromUtf8(text), QMessageBox::Ok);
    // Messages carry file and folder names; none of them may be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

class QtDialogs : public Dialogs {
public:
    void MessageBox(const std::string& text, const std::string& caption) override {
        ShowBox(QMessageBox::NoIcon, text, caption);
    }

    void ErrorBox(const std::string& text, const std::string& caption) override {
        ShowBox(QMessageBox::Critical, text, caption);
    }

    std::optional<std::string> ChooseFolder(QWidget* owner, const std::string& title,
                                            const std::string& preselect) override {
        FolderPicker picker(owner, QString::fromUtf8(title));
        picker.setWindowModality(Qt::ApplicationModal);
        if (!preselect.empty()) {
            picker.SelectFolder(preselect);
        }
        if (picker.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        return picker.SelectedFolder();
    }
};

}  // namespace

Dialogs& SystemDialogs() {
    static QtDialogs dialogs;
    return dialogs;
}

DialogPosition FolderDialogPosition(int ownerLeft, int ownerTop, int ownerWidth, int ownerHeight,
                                    int dialogWidth) {
    return {ownerLeft + (ownerWidth - dialogWidth) / 2, ownerTop + ownerHeight / 4};
}

}  // namespace corvane
