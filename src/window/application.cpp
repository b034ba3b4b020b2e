#include "window/application.h"

#include "system/exception.h"
#include "window/controls.h"

namespace corvane {

void TApplication::ShowMainForm() {
    if (TForm* form = MainForm()) {
        form->SetVisible(true);
    }
}

void TApplication::MessageBox(const std::string& text) {
    ShowGivenTitle();
    dialogs_.MessageBox(text, kMessageBoxCaption);
}

void TApplication::ShowError(const Exception& error) {
    ShowGivenTitle();
    // A refused store write keeps its standard message; the file and the cause
    // follow it so the user knows what to fix.
    dialogs_.ErrorBox(ErrorDisplayTextWithDetail(error), Title());
}

}  // namespace corvane
