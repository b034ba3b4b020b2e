/*
 * Runs the shared folder picker, preselecting the remembered folder only when it still exists.
 */
#include "window/folderdialog.h"

#include <filesystem>
#include <system_error>

#include "system/folderlisting.h"

namespace corvane {

TBrowseFolder::TBrowseFolder(Dialogs& dialogs) : dialogs_(dialogs) {}

bool TBrowseFolder::Execute(TForm* owner) {
    std::error_code error;
    // The error_code overload never throws; a failed check counts as missing, and nothing is
    // preselected.
    const bool exists = !directory_.empty() && std::filesystem::is_directory(directory_, error);
    const auto chosen = dialogs_.ChooseFolder(owner, title_, exists ? directory_ : std::string());
    if (!chosen || chosen->empty()) {
        return false;
    }
    directory_ = WithoutTrailingSeparator(*chosen);
    return true;
}

}  // namespace corvane
