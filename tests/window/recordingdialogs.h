#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "window/dialogs.h"

namespace corvane::test {

// Records every box instead of showing it; the folder picker answers from a
// script (nothing, i.e. Cancel, once the script is used up), the save-failure
// prompt from `saveFailureAnswer` (Close without saving when there is none).
class RecordingDialogs : public Dialogs {
public:
    struct Box {
        std::string text;
        std::string caption;
        bool operator==(const Box&) const = default;
    };
    struct FolderRequest {
        const TForm* owner;
        std::string title;
        std::string preselect;
    };

    void MessageBox(const std::string& text, const std::string& caption) override {
        messageBoxes.push_back({text, caption});
    }
    void ErrorBox(const std::string& text, const std::string& caption) override {
        errorBoxes.push_back({text, caption});
    }
    std::optional<std::string> ChooseFolder(TForm* owner, const std::string& title,
                                            const std::string& preselect) override {
        folderRequests.push_back({owner, title, preselect});
        if (whileChoosing) {
            whileChoosing();
        }
        if (folderAnswers.empty()) {
            return std::nullopt;
        }
        auto answer = folderAnswers.front();
        folderAnswers.pop_front();
        return answer;
    }
    SaveFailureChoice AskAfterSaveFailure(const std::string& text,
                                          const std::string& caption) override {
        saveFailurePrompts.push_back({text, caption});
        return saveFailureAnswer ? saveFailureAnswer() : SaveFailureChoice::CloseWithoutSaving;
    }

    std::vector<Box> messageBoxes;
    std::vector<Box> errorBoxes;
    std::vector<FolderRequest> folderRequests;
    std::deque<std::optional<std::string>> folderAnswers;
    std::vector<Box> saveFailurePrompts;
    std::function<SaveFailureChoice()> saveFailureAnswer;
    // Runs while the folder picker is open, as the person at it takes their time.
    std::function<void()> whileChoosing;
};

}  // namespace corvane::test
