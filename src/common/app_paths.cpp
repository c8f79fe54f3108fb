#include "common/app_paths.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace kh {

namespace fs = std::filesystem;

namespace {

bool DirWritable(const fs::path& dir)
{
#if defined(_WIN32)
    std::error_code ec;
    return fs::is_directory(dir, ec);
#else
    return ::access(dir.c_str(), W_OK | X_OK) == 0;
#endif
}

// A folder a package installed (it leaves its mark there) belongs to the system's package manager:
// the program never writes into it, not even for a user who may.
bool InstalledByPackage(const fs::path& dir)
{
    std::error_code ec;
    return fs::exists(dir / kInstalledMark, ec);
}

fs::path XdgDataDir()
{
    // A variable that is set but empty counts as missing; the temporary folder is the last resort.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return fs::path(x) / "keelhaven";
    if (const char* h = std::getenv("HOME"); h && *h)
        return fs::path(h) / ".local" / "share" / "keelhaven";
    return fs::temp_directory_path() / "keelhaven";
}

} // namespace

fs::path AppPaths::ExecutableDir()
{
#if defined(_WIN32)
    wchar_t buf[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(nullptr, buf, static_cast<DWORD>(std::size(buf)));
    return fs::path(std::wstring(buf, n)).parent_path();
#else
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Where the link cannot be read, the current folder stands in.
    if (ec)
        return fs::current_path();
    return exe.parent_path();
#endif
}

AppPaths::AppPaths() : AppPaths(ExecutableDir()) {}

AppPaths::AppPaths(fs::path programDir) : programDir_(std::move(programDir))
{
    if (DirWritable(programDir_) && !InstalledByPackage(programDir_)) {
        writableDir_ = programDir_;
    } else {
        writableDir_ = XdgDataDir();
        std::error_code ec;
        fs::create_directories(writableDir_ / "data", ec);
    }
    dataDir_ = programDir_ / "data";
    // The game data the player updated to, when its folder is whole; else the bundled.
    std::ifstream in(GameDataDir() / "in-use", std::ios::binary);
    std::string name;
    if (in && std::getline(in, name)) {
        while (!name.empty() && (name.back() == '\r' || name.back() == ' '))
            name.pop_back();
        const fs::path dir = GameDataDir() / name / "data";
        std::error_code ec;
        if (IsGameDataName(name) && fs::is_regular_file(dir / "dogma.bin", ec) &&
            fs::is_regular_file(dir / "modules.pak", ec) && fs::is_regular_file(dir / "ships.pak", ec)) {
            dataDir_ = dir;
            dataInUse_ = name;
        }
    }
}

bool AppPaths::IsGameDataName(std::string_view name)
{
    // A name starts with a letter or digit (the converters' own folder, ".work", is none).
    if (name.empty() || name.size() > 64 || !std::isalnum(static_cast<unsigned char>(name[0])))
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
              c == '_' || c == '+'))
            return false;
    return true;
}

fs::path AppPaths::FitsDir() const
{
    return XdgDataDir() / "fits";
}

fs::path AppPaths::PlayerFile(std::string_view name) const
{
    std::error_code ec;
    fs::create_directories(XdgDataDir(), ec);
    return XdgDataDir() / name;
}

fs::path AppPaths::FromStoredPath(std::string_view stored)
{
    std::string s(stored);
    // Outside Windows a backslash is an ordinary character, so "data\a.txt" would otherwise be one
    // file name.
    for (char& c : s)
        if (c == '\\')
            c = '/';
    return fs::path(s).make_preferred();
}

} // namespace kh
