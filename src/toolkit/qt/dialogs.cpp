/*
 * Implements Dialogs with Qt: the plain and error message boxes, the folder picker, and the
 * retry-or-discard question after a failed save. Each box is application-modal and runs in its own
 * event loop until it is answered, so every method returns only after the user has replied.
 * SystemDialogs hands out one function-local instance.
 */
#include "toolkit/qt/dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "toolkit/qt/folderpicker.h"
#include "window/controls.h"

namespace corvane::qt {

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

    std::optional<std::string> ChooseFolder(TForm* owner, const std::string& title,
                                            const std::string& preselect) override {
        // An owner that is not a QWidget gives a null parent, and the picker then opens
        // unparented.
        FolderPicker picker(dynamic_cast<QWidget*>(owner), QString::fromUtf8(title));
        picker.setWindowModality(Qt::ApplicationModal);
        // With no preselection the picker keeps its own starting folder.
        if (!preselect.empty()) {
            picker.SelectFolder(preselect);
        }
        // Cancelling or closing the picker yields no folder at all, as distinct from an empty one.
        if (picker.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        return picker.SelectedFolder();
    }

    SaveFailureChoice AskAfterSaveFailure(const std::string& text,
                                          const std::string& caption) override {
        // The fixed kNotStoredText follows the message after a blank line. The box is parented to
        // whichever window is active at that moment.
        QMessageBox box(QMessageBox::Critical, QString::fromUtf8(caption),
                        QString::fromUtf8(text + "\n\n" + kNotStoredText), QMessageBox::NoButton,
                        QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        box.setWindowModality(Qt::ApplicationModal);
        QPushButton* retry = box.addButton(QStringLiteral("Retry"), QMessageBox::AcceptRole);
        QPushButton* close =
            box.addButton(QStringLiteral("Close without saving"), QMessageBox::DestructiveRole);
        box.setDefaultButton(retry);
        // Escape and the window's close button both answer as "Close without saving".
        box.setEscapeButton(close);
        box.exec();
        // Only a click on Retry returns Retry; any other ending counts as closing without saving.
        return box.clickedButton() == retry ? SaveFailureChoice::Retry
                                            : SaveFailureChoice::CloseWithoutSaving;
    }
};

}  // namespace

// Built on first use and shared by every caller for the rest of the program.
Dialogs& SystemDialogs() {
    static QtDialogs dialogs;
    return dialogs;
}

}  // namespace corvane::qt
