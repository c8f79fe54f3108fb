#pragma once

#include "data/zlib_pak.h"
#include "support/temp_dir.h"

#include <filesystem>

namespace kh::test {

// A program folder in a temporary place holding the fixture data, with modules.xml and
// ships.xml packed into modules.pak and ships.pak as the build does.
class ProgramFolder : public TempDir
{
public:
    ProgramFolder()
    {
        namespace fs = std::filesystem;
        fs::create_directories(Path() / "data");
        for (const auto& e : fs::directory_iterator(fs::path(KH_FIXTURES_DIR) / "program" / "data")) {
            const std::string name = e.path().filename().string();
            if (name == "modules.xml" || name == "ships.xml")
                Write("data/" + e.path().stem().string() + ".pak", TZLib::Pack(ReadAll(e.path())));
            else
                fs::copy_file(e.path(), Path() / "data" / name);
        }
    }
    std::filesystem::path Data(std::string_view name) const { return Path() / "data" / name; }
};

} // namespace kh::test
