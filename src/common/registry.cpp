#include "common/registry.h"

#include "common/ini_file.h"

#include <cstdlib>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace kh {

std::filesystem::path TIniRegistry::DefaultFile()
{
    namespace fs = std::filesystem;
    fs::path base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        base = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        base = fs::path(h) / ".config";
    else
        base = fs::temp_directory_path();
    return base / "Tarnwick" / "registry.ini";
}

std::optional<std::string> TIniRegistry::Read(std::string_view key, std::string_view name)
{
    TIniFile ini(file_);
    if (!ini.ValueExists(key, name))
        return std::nullopt;
    return ini.ReadString(key, name, "");
}

bool TIniRegistry::Write(std::string_view key, std::string_view name, std::string_view value, std::string* error)
{
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    TIniFile ini(file_);
    ini.WriteString(key, name, value);
    return ini.UpdateFile(error);
}

#if defined(_WIN32)
namespace {

std::wstring Wide(std::string_view s)
{
    if (s.empty())
        return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

std::string Narrow(const std::wstring& w)
{
    if (w.empty())
        return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

class TWindowsRegistry final : public Registry
{
public:
    std::optional<std::string> Read(std::string_view key, std::string_view name) override
    {
        HKEY h;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, Wide(key).c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
            return std::nullopt;
        std::wstring wname = Wide(name);
        DWORD type = 0;
        DWORD size = 0;
        std::optional<std::string> result;
        if (RegQueryValueExW(h, wname.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
            (type == REG_SZ || type == REG_EXPAND_SZ)) {
            std::wstring buf(size / sizeof(wchar_t) + 1, L'\0');
            if (RegQueryValueExW(h, wname.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buf.data()), &size) ==
                ERROR_SUCCESS) {
                buf.resize(wcsnlen(buf.c_str(), buf.size()));
                result = Narrow(buf);
            }
        }
        RegCloseKey(h);
        return result;
    }

    bool Write(std::string_view key, std::string_view name, std::string_view value, std::string* error) override
    {
        HKEY h;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, Wide(key).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) !=
            ERROR_SUCCESS) {
            if (error)
                *error = "HKEY_CURRENT_USER\\" + std::string(key) + ": the key cannot be opened for writing";
            return false;
        }
        std::wstring w = Wide(value);
        LONG rc = RegSetValueExW(h, Wide(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(w.c_str()),
                                 static_cast<DWORD>((w.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(h);
        if (rc != ERROR_SUCCESS && error)
            *error = "HKEY_CURRENT_USER\\" + std::string(key) + ": the value " + std::string(name) + " cannot be set";
        return rc == ERROR_SUCCESS;
    }
};

} // namespace
#endif

std::unique_ptr<Registry> CreateSystemRegistry()
{
#if defined(_WIN32)
    return std::make_unique<TWindowsRegistry>();
#else
    return std::make_unique<TIniRegistry>(TIniRegistry::DefaultFile());
#endif
}

std::string ReadRegistryString(Registry& reg, std::string_view key, std::string_view name)
{
    return reg.Read(key, name).value_or(std::string());
}

bool WriteRegistryString(Registry& reg, std::string_view key, std::string_view name, std::string_view value,
                         std::string* error)
{
    auto current = reg.Read(key, name);
    if (current && *current == value)
        return true;
    return reg.Write(key, name, value, error);
}

} // namespace kh
