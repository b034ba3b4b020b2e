#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "system/registry.h"

namespace corvane {

// The platform's store behind TRegistry, with TRegistry's operations and rules.
class TRegistry::Impl {
public:
    virtual ~Impl() = default;

    virtual const std::string& StorePath() const = 0;
    virtual const std::optional<std::string>& CurrentKey() const = 0;
    virtual bool KeyExists(const std::string& key) = 0;
    virtual void CreateKey(const std::string& key) = 0;
    virtual bool OpenKey(const std::string& key, bool canCreate) = 0;
    virtual void CloseKey() = 0;
    virtual std::string ReadString(const std::string& name) = 0;
    virtual int32_t ReadInteger(const std::string& name) = 0;
    virtual void WriteString(const std::string& name, const std::string& value) = 0;
    virtual void WriteInteger(const std::string& name, int32_t value) = 0;
};

// The platform's store at `storePath`, as DefaultStorePath names it.
std::unique_ptr<TRegistry::Impl> MakeRegistryStore(std::string storePath);

}  // namespace corvane
