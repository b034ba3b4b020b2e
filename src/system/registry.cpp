/*
 * Gives TRegistry its behaviour by forwarding each call to the platform store that
 * MakeRegistryStore makes; the default constructor uses the path from DefaultStorePath. Booleans
 * have no type of their own: WriteBool stores 1 or 0 as an integer, and ReadBool reads any nonzero
 * integer as true, sharing ReadInteger's errors.
 */
#include "system/registry.h"

#include "system/registrystore.h"

namespace corvane {

TRegistry::TRegistry() : impl_(MakeRegistryStore(DefaultStorePath())) {}

TRegistry::TRegistry(std::string storePath) : impl_(MakeRegistryStore(std::move(storePath))) {}

// Defined here, where Impl is a complete type, so the unique_ptr can delete it.
TRegistry::~TRegistry() = default;

const std::string& TRegistry::StorePath() const {
    return impl_->StorePath();
}

const std::optional<std::string>& TRegistry::CurrentKey() const {
    return impl_->CurrentKey();
}

bool TRegistry::KeyExists(const std::string& key) {
    return impl_->KeyExists(key);
}

void TRegistry::CreateKey(const std::string& key) {
    impl_->CreateKey(key);
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
    return impl_->OpenKey(key, canCreate);
}

void TRegistry::CloseKey() {
    impl_->CloseKey();
}

std::string TRegistry::ReadString(const std::string& name) {
    return impl_->ReadString(name);
}

int32_t TRegistry::ReadInteger(const std::string& name) {
    return impl_->ReadInteger(name);
}

bool TRegistry::ReadBool(const std::string& name) {
    // An integer written by WriteInteger, such as 2 or -1, also reads as true.
    return impl_->ReadInteger(name) != 0;
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
    impl_->WriteString(name, value);
}

void TRegistry::WriteInteger(const std::string& name, int32_t value) {
    impl_->WriteInteger(name, value);
}

void TRegistry::WriteBool(const std::string& name, bool value) {
    impl_->WriteInteger(name, value ? 1 : 0);
}

}  // namespace corvane
