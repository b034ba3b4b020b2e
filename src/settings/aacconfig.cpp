/*
 * Loads and saves the settings record, moving thirteen values between the store's settings key and
 * either the record's fields or the window's controls. Each value has an index into a name table,
 * and ReadValue, WriteValue and ValueText switch on that index, so the enum, the table and the
 * switches must stay in the same order. A normal record is loaded whole by Load, or seeded with
 * defaults and saved when the key is new. A recovered record starts from defaults, overlays what
 * reads cleanly, and keeps a snapshot and a set of damaged indexes. Save uses these to write only
 * what differs or was damaged.
 */
#include "settings/aacconfig.h"

#include "settings/choices.h"

namespace corvane {

TAacCfg::TAacCfg(SettingsControls& controls, ErrorDisplay& errorDisplay,
                 std::unique_ptr<TRegistry> registry, const std::string& executablePath)
    : controls_(controls), errorDisplay_(errorDisplay) {
    LastDir.clear();
    Bitrate.clear();
    // A null registry means the user's own store.
    Registry = registry != nullptr ? std::move(registry) : std::make_unique<TRegistry>();
    AbortRequested = false;
    // Load returns 1 only when it has just created an empty key. Defaults are then set and, with
    // no snapshot, Save writes all thirteen values. An error raised by Load leaves the constructor
    // at once.
    if (Load() != 0) {
        SetFirstRunDefaults(executablePath);
        Save();
    }
}

// Never calls Load, so no error is shown while recovering.
TAacCfg::TAacCfg(Recover recover, SettingsControls& controls, ErrorDisplay& errorDisplay,
                 std::unique_ptr<TRegistry> registry, const std::string& executablePath)
    : Registry(registry != nullptr ? std::move(registry) : std::make_unique<TRegistry>()),
      controls_(controls),
      errorDisplay_(errorDisplay) {
    // Defaults come first, so a value that fails to read keeps its first-run value.
    SetFirstRunDefaults(executablePath);
    // Replaces the executable's folder; a stored LastDir that reads cleanly overrides this in
    // turn.
    LastDir = std::move(recover.folderShown);
    // With readStore false, every value keeps its default and nothing is marked damaged. Save then
    // writes only what the user changes afterwards.
    if (recover.readStore) {
        ReadWhatCanBeRead();
    }
    // The snapshot is taken after the overlay, so Save sees the values read back as unchanged.
    asRecovered_ = CurrentValues();
}

namespace {

// The stored values in the order Load reads and Save writes them.
enum ValueIndex : size_t {
    // Each enumerator is also the value's bit in damaged_ and its slot in the snapshot.
    kBitrate,
    kLastDir,
    kHomeBoyDir,
    kQuartexDir,
    kOutputDir,
    kEncoder,
    kPriority,
    kMinimize,
    kBeepDone,
    kVisibility,
    kBitrateIndex,
    kPriorityIndex,
    kParallel,
};

// Must list the names in the enum's order; the array's size ties it to kValueCount.
constexpr std::array<const char*, TAacCfg::kValueCount> kValueNames = {
    kBitrateValue,      kLastDirValue,       kHomeBoyDirValue, kQuartexDirValue, kOutputDirValue,
    kEncoderValue,      kPriorityValue,      kMinimizeValue,   kBeepDoneValue,   kVisibilityValue,
    kBitrateIndexValue, kPriorityIndexValue, kParallelValue,
};

const char* Flag(bool ticked) {
    return ticked ? "1" : "0";
}

// A store of an earlier version has no such value: that, or anything that is
// not a count the run can use, means one encoder at a time.
int32_t ReadParallel(TRegistry& registry) {
    // EStoreError is let through because it means the store itself failed. A missing value or one
    // of the wrong type only means an older store.
    try {
        const int32_t parallel = registry.ReadInteger(kParallelValue);
        // For example, 0, 9 or -3 read as 1, while 4 stays 4.
        return parallel >= 1 && parallel <= kMaxParallel ? parallel : 1;
    } catch (const EStoreError&) {
        throw;
    } catch (const ERegistryException&) {
        return 1;
    }
}

}  // namespace

void TAacCfg::ReadValue(size_t index) {
    TRegistry& r = *Registry;
    const char* name = kValueNames[index];
    switch (index) {
        case kBitrate:
            Bitrate = r.ReadString(name);
            break;
        case kLastDir:
            LastDir = r.ReadString(name);
            break;
        case kHomeBoyDir:
            // The three folders live in the window's controls, not in the record, so reading them
            // sets the captions.
            controls_.SetHomeDirCaption(r.ReadString(name));
            break;
        case kQuartexDir:
            controls_.SetQuarDirCaption(r.ReadString(name));
            break;
        case kOutputDir:
            controls_.SetOutputDirCaption(r.ReadString(name));
            break;
        case kEncoder:
            Encoder = r.ReadInteger(name);
            break;
        case kPriority:
            Priority = r.ReadInteger(name);
            break;
        case kMinimize:
            // The three ticks also go to the controls.
            controls_.SetCheckMinimizeChecked(r.ReadBool(name));
            break;
        case kBeepDone:
            controls_.SetCheckBeepChecked(r.ReadBool(name));
            break;
        case kVisibility:
            controls_.SetCheckHideEncChecked(r.ReadBool(name));
            break;
        case kBitrateIndex:
            BitrateIndex = r.ReadInteger(name);
            break;
        case kPriorityIndex:
            PriorityIndex = r.ReadInteger(name);
            break;
        case kParallel:
            Parallel = ReadParallel(r);
            break;
    }
}

void TAacCfg::WriteValue(size_t index) {
    TRegistry& r = *Registry;
    const char* name = kValueNames[index];
    switch (index) {
        case kBitrate:
            r.WriteString(name, Bitrate);
            break;
        case kLastDir:
            r.WriteString(name, LastDir);
            break;
        case kHomeBoyDir:
            r.WriteString(name, controls_.HomeDirCaption());
            break;
        case kQuartexDir:
            r.WriteString(name, controls_.QuarDirCaption());
            break;
        case kOutputDir:
            r.WriteString(name, controls_.OutputDirCaption());
            break;
        case kEncoder:
            r.WriteInteger(name, Encoder);
            break;
        case kPriority:
            r.WriteInteger(name, Priority);
            break;
        case kMinimize:
            r.WriteBool(name, controls_.CheckMinimizeChecked());
            break;
        case kBeepDone:
            r.WriteBool(name, controls_.CheckBeepChecked());
            break;
        case kVisibility:
            r.WriteBool(name, controls_.CheckHideEncChecked());
            break;
        case kBitrateIndex:
            r.WriteInteger(name, BitrateIndex);
            break;
        case kPriorityIndex:
            r.WriteInteger(name, PriorityIndex);
            break;
        case kParallel:
            r.WriteInteger(name, Parallel);
            break;
    }
}

// Gives the same text for a value whether or not it was just written, so snapshot and current
// values compare equal until something changes.
std::string TAacCfg::ValueText(size_t index) const {
    switch (index) {
        case kBitrate:
            return Bitrate;
        case kLastDir:
            return LastDir;
        case kHomeBoyDir:
            return controls_.HomeDirCaption();
        case kQuartexDir:
            return controls_.QuarDirCaption();
        case kOutputDir:
            return controls_.OutputDirCaption();
        case kEncoder:
            // Integers become decimal text and ticks become "1" or "0", so any change in a number
            // or tick shows as a change of text.
            return std::to_string(Encoder);
        case kPriority:
            return std::to_string(Priority);
        case kMinimize:
            return Flag(controls_.CheckMinimizeChecked());
        case kBeepDone:
            return Flag(controls_.CheckBeepChecked());
        case kVisibility:
            return Flag(controls_.CheckHideEncChecked());
        case kBitrateIndex:
            return std::to_string(BitrateIndex);
        case kPriorityIndex:
            return std::to_string(PriorityIndex);
        case kParallel:
            return std::to_string(Parallel);
    }
    // Reached only for an index outside the enum.
    return {};
}

TAacCfg::ValueTexts TAacCfg::CurrentValues() const {
    ValueTexts values;
    for (size_t i = 0; i < kValueCount; ++i) {
        values[i] = ValueText(i);
    }
    return values;
}

// A value that fails to read is marked for repair. A store that cannot be read,
// or not opened for writing, marks nothing: its values may well be intact.
void TAacCfg::ReadWhatCanBeRead() {
    try {
        // A missing key, or one that cannot be opened for writing, returns before anything is read
        // or marked.
        if (!Registry->KeyExists(kSettingsKey) || !Registry->OpenKey(kSettingsKey, false)) {
            return;
        }
        for (size_t i = 0; i < kValueCount; ++i) {
            try {
                ReadValue(i);
            } catch (const EStoreError&) {
                throw;
            } catch (const ERegistryException&) {
                // A value that exists but fails to read, such as one of the wrong type or a
                // missing non-Parallel value, is marked so that Save rewrites it.
                damaged_.set(i);
            }
        }
    } catch (const Exception&) {
    }
}

int TAacCfg::Load() {
    try {
        // A missing key is created empty and nothing is read. The caller is left to fill it.
        if (!Registry->KeyExists(kSettingsKey)) {
            Registry->CreateKey(kSettingsKey);
            return 1;
        }
        // Not tested: when the open fails, the reads fail as for missing values.
        Registry->OpenKey(kSettingsKey, false);
        // The first failing value stops the load. Values before it are already applied to the
        // record and controls.
        for (size_t i = 0; i < kValueCount; ++i) {
            ReadValue(i);
        }
        return 0;
    } catch (const Exception& error) {
        // Shown here, then raised again so the caller can choose to recover.
        errorDisplay_.ShowError(error);
        throw;
    }
}

void TAacCfg::Save() {
    // A record without a snapshot loaded whole and writes every value.
    bool whole = !asRecovered_.has_value();
    // Not tested: when the open fails, the writes go to the key Load left open.
    // With none open, the store at its path has no such key to lose.
    if (!Registry->OpenKey(kSettingsKey, false) && !Registry->CurrentKey().has_value()) {
        // Creating the key may raise ERegistryWriteError. A freshly created key holds nothing, so
        // every value must be written.
        Registry->CreateKey(kSettingsKey);
        Registry->OpenKey(kSettingsKey, false);
        whole = true;
    }
    for (size_t i = 0; i < kValueCount; ++i) {
        // Because whole is tested first, the snapshot is dereferenced only for a recovered record.
        // For example, a damaged Bitrate is rewritten while an untouched LastDir is skipped.
        if (whole || damaged_.test(i) || ValueText(i) != (*asRecovered_)[i]) {
            WriteValue(i);
        }
    }
    // Leaves no key open between saves.
    Registry->CloseKey();
}

void TAacCfg::SetFirstRunDefaults(const std::string& executablePath) {
    // The index 8 and entry 8 of kBitrateEntries must agree, as must PriorityIndex 1 with the
    // normal priority class.
    BitrateIndex = 8;
    PriorityIndex = 1;
    Bitrate = std::string(kBitrateEntries[8]);
    Priority = kNormalPriorityClass;
    Encoder = kQuartexEncoder;
    LastDir = FolderWithSeparator(executablePath);
    Parallel = 1;
}

std::string FolderWithSeparator(const std::string& executablePath) {
    // The cut keeps the last separator itself. A path ending in a separator comes back whole; a
    // bare name with no separator gives empty text.
    const auto cut = executablePath.rfind(kPathSeparator);
    if (cut == std::string::npos) {
        return {};
    }
    return executablePath.substr(0, cut + 1);
}

}  // namespace corvane
