#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "settings/settingscontrols.h"
#include "system/errordisplay.h"
#include "system/paths.h"
#include "system/registry.h"

namespace corvane {

// The settings record: the user's encoding choices, the folder last shown, the
// running batch's stop flag and the store accessor. Fields are public and read
// and written directly by the window's handlers.
class TAacCfg {
public:
    // Loads the stored settings into the record and `controls`, or, when none
    // are stored, sets the first-run defaults and stores them at once. Raises
    // what Load or Save raised; Load has shown it on `errorDisplay` already.
    // No `registry` means the user's own store.
    TAacCfg(SettingsControls& controls, ErrorDisplay& errorDisplay,
            std::unique_ptr<TRegistry> registry = nullptr,
            const std::string& executablePath = ExecutablePath());
    // Selects the constructor of a record whose load failed.
    struct Recover {
        // Stands in for LastDir when that cannot be read: the folder the window shows.
        std::string folderShown;
        // False when the store itself could not be read: it is not tried again.
        bool readStore = true;
    };
    // The first-run values, overlaid silently with every stored value that can
    // still be read. Its Save stores the values that failed to read and those
    // changed since, and nothing else, so no value it could not read, and no
    // value of a store it could not read at all, is replaced by one the user
    // did not choose.
    TAacCfg(Recover recover, SettingsControls& controls, ErrorDisplay& errorDisplay,
            std::unique_ptr<TRegistry> registry = nullptr,
            const std::string& executablePath = ExecutablePath());
    TAacCfg(const TAacCfg&) = delete;
    TAacCfg& operator=(const TAacCfg&) = delete;

    std::unique_ptr<TRegistry> Registry;
    int32_t BitrateIndex = 0;
    int32_t PriorityIndex = 0;
    bool AbortRequested = false;
    int32_t Encoder = 0;
    int32_t Priority = 0;
    std::string LastDir;
    std::string Bitrate;
    // How many encoders a run keeps going at once, 1 to kMaxParallel.
    int32_t Parallel = 1;

    // 1 when the settings key did not exist and has just been created (nothing
    // read), 0 when all twelve values have been read and applied. An error is
    // shown and raised again.
    int Load();
    // Writes every value; the first refusal is raised, not shown. A
    // recovered record writes only what it must (see Recover). With no key to
    // write into (the store file was removed or replaced, or never held it),
    // the key is created and every value is written.
    void Save();

    // First-run values; `executablePath` is the running program's full path.
    void SetFirstRunDefaults(const std::string& executablePath);

    // The twelve values and "Parallel", which stores of earlier versions lack.
    static constexpr size_t kValueCount = 13;

private:
    using ValueTexts = std::array<std::string, kValueCount>;

    // Reads the stored value at `index` of the value table and applies it.
    void ReadValue(size_t index);
    void WriteValue(size_t index);
    // The value at `index` as the record and the controls hold it now.
    std::string ValueText(size_t index) const;
    ValueTexts CurrentValues() const;
    void ReadWhatCanBeRead();

    SettingsControls& controls_;
    ErrorDisplay& errorDisplay_;
    // A recovered record's values as it came into being, and the values whose
    // reading failed; nothing for a record that loaded whole.
    std::optional<ValueTexts> asRecovered_;
    std::bitset<kValueCount> damaged_;
};

// The store key and the value names, in the order Load reads and Save writes them.
inline constexpr const char* kSettingsKey = "\\Software\\Corvane";
inline constexpr const char* kBitrateValue = "Bitrate";
inline constexpr const char* kLastDirValue = "LastDir";
inline constexpr const char* kHomeBoyDirValue = "HomeBoyDir";
inline constexpr const char* kQuartexDirValue = "QuartexDir";
inline constexpr const char* kOutputDirValue = "OutputDir";
inline constexpr const char* kEncoderValue = "Encoder";
inline constexpr const char* kPriorityValue = "Priority";
inline constexpr const char* kMinimizeValue = "Minimize";
inline constexpr const char* kBeepDoneValue = "BeepDone";
inline constexpr const char* kVisibilityValue = "Visibility";
inline constexpr const char* kBitrateIndexValue = "BitrateIndex";
inline constexpr const char* kPriorityIndexValue = "PriorityIndex";
// Read after the twelve; missing, unreadable or out of range it reads as 1, with no error.
inline constexpr const char* kParallelValue = "Parallel";
inline constexpr int32_t kMaxParallel = 8;

// The folder holding `executablePath`, ending in its separator: the path cut
// after its last separator; empty when it has none.
std::string FolderWithSeparator(const std::string& executablePath);

// Texts that the six settings held by the window's controls start with.
inline constexpr const char* kDefaultEncoderDir = "None";
inline constexpr const char* kDefaultOutputDir = "Default";

}  // namespace corvane
