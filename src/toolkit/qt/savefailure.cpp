/*
 * Shows a blocking, application-modal error box after the settings failed to store, and turns the
 * button the user pressed into a SaveFailureChoice.
 */
#include "toolkit/qt/savefailure.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace corvane {

SaveFailureChoice AskAfterSaveFailure(const std::string& text, const std::string& caption) {
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(caption),
                    QString::fromUtf8(text + "\n\n" + kNotStoredText), QMessageBox::NoButton,
                    QApplication::activeWindow());
    // Plain text, so any markup-like characters in the error message are shown exactly as typed.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    QPushButton* retry = box.addButton(QStringLiteral("Retry"), QMessageBox::AcceptRole);
    QPushButton* close =
        box.addButton(QStringLiteral("Close without saving"), QMessageBox::DestructiveRole);
    box.setDefaultButton(retry);
    box.setEscapeButton(close);
    box.exec();
    // Only a click on Retry yields Retry. Escape triggers the escape button, so it ends as
    // CloseWithoutSaving, as does any other outcome.
    return box.clickedButton() == retry ? SaveFailureChoice::Retry
                                        : SaveFailureChoice::CloseWithoutSaving;
}

}  // namespace corvane
