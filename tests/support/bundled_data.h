#pragma once

#include "data/zlib_pak.h"
#include "support/temp_dir.h"

#include <filesystem>

namespace kh::test {

// Which rules a bundled program folder computes fits by: the game's (its table is there) or the
// classic ones (the folder holds the classic files only).
enum class TBundledRules
{
    Game,
    Classic
};

// A program folder holding the bundled reference data of data-src/, packed as the build packs it.
class BundledProgramFolder : public TempDir
{
public:
    explicit BundledProgramFolder(TBundledRules rules = TBundledRules::Game)
    {
        namespace fs = std::filesystem;
        const fs::path src = fs::path(KH_SOURCE_DIR) / "data-src";
        fs::create_directories(Path() / "data");
        for (const auto& e : fs::directory_iterator(src)) {
            const std::string ext = e.path().extension().string();
            if (e.is_regular_file() &&
                (ext == ".xml" || ext == ".dat" || ext == ".txt" || (ext == ".bin" && rules == TBundledRules::Game)) &&
                e.path().filename() != "CMakeLists.txt")
                fs::copy_file(e.path(), Path() / "data" / e.path().filename());
        }
        for (const auto& e : fs::directory_iterator(src / "packed"))
            Write("data/" + e.path().stem().string() + ".pak", TZLib::Pack(ReadAll(e.path())));
    }
};

} // namespace kh::test
