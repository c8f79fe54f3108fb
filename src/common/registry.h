#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kh {

// Per-user string values under a key such as "Software\Tarnwick\Keelhaven". On Windows this
// is the registry under HKEY_CURRENT_USER; elsewhere an ini file with one section per key.
class Registry
{
public:
    virtual ~Registry() = default;
    virtual std::optional<std::string> Read(std::string_view key, std::string_view name) = 0;
    // Creates the key when missing. False (with the reason) when the value cannot be stored.
    virtual bool Write(std::string_view key, std::string_view name, std::string_view value,
                       std::string* error = nullptr) = 0;
};

// The registry stand-in for platforms without one: `file` holds one section per key.
class TIniRegistry final : public Registry
{
public:
    explicit TIniRegistry(std::filesystem::path file) : file_(std::move(file)) {}
    // $XDG_CONFIG_HOME/Tarnwick/registry.ini (XDG_CONFIG_HOME defaults to ~/.config).
    static std::filesystem::path DefaultFile();

    std::optional<std::string> Read(std::string_view key, std::string_view name) override;
    bool Write(std::string_view key, std::string_view name, std::string_view value,
               std::string* error = nullptr) override;
    const std::filesystem::path& File() const { return file_; }

private:
    std::filesystem::path file_;
};

// The registry of the platform the program runs on.
std::unique_ptr<Registry> CreateSystemRegistry();

// Empty when the value is absent.
std::string ReadRegistryString(Registry& reg, std::string_view key, std::string_view name);
// Writes only when the stored value differs; false (with the reason) when it cannot be stored.
bool WriteRegistryString(Registry& reg, std::string_view key, std::string_view name, std::string_view value,
                         std::string* error = nullptr);

} // namespace kh
