#pragma once

#include "support/temp_dir.h"

#include <filesystem>

namespace kh::test {

// A copy of the demo roster (the program stamps its character files) in a temporary folder.
inline std::filesystem::path CopyDemoRoster(const TempDir& dir)
{
    namespace fs = std::filesystem;
    const fs::path target = dir / "roster";
    fs::copy(fs::path(KH_SOURCE_DIR) / "demo-roster", target, fs::copy_options::recursive);
    return target;
}

} // namespace kh::test
