#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kh {

// An input or output failure, with the file it concerns in the message.
class EFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The whole content of a file, or nothing when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path);

// Writes a file through a temporary file in the same folder that is renamed over the target,
// so the target is either the old or the new content, never a part. False (with a reason in
// `error`) when it cannot be written; the old file is then untouched.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view content, std::string* error = nullptr);

} // namespace kh
