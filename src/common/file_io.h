#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iosfwd>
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

// Inputs larger than their kind can be are judged by their size before they are read: no
// memory goes to more than `most` bytes of them.
inline constexpr uint64_t kNoSizeLimit = UINT64_MAX;

// The content of a file of at most `most` bytes, or nothing, with why in `why`: the system's
// reason ("No such file or directory", "Permission denied", "Is a directory") or that it is
// larger than `most` bytes (a pipe or device is read no further than that).
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, std::string& why, uint64_t most);

// What a stream holds, at most `most` bytes of it (nothing, with why, beyond that or on a read
// error).
std::optional<std::string> ReadStreamBytes(std::istream& in, std::string& why, uint64_t most);

// A size as a person reads it: "1 MiB", "64 KiB", "512 bytes".
std::string SizeText(uint64_t bytes);

// Writes a file through a temporary file in the same folder that is renamed over the target,
// so the target is either the old or the new content, never a part. False (with a reason in
// `error`) when it cannot be written; the old file is then untouched.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view content, std::string* error = nullptr);

// A file written piece by piece as WriteFileAtomic writes it whole: into a temporary file in the
// same folder, renamed over the target by Commit. A writer destroyed uncommitted leaves the target
// as it was. Write and Commit are false once anything failed (the reason in Commit's `error`).
class TAtomicFile
{
public:
    explicit TAtomicFile(const std::filesystem::path& path);
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    bool Write(std::string_view bytes);
    bool Commit(std::string* error = nullptr);

private:
    std::filesystem::path path_, tmp_;
    std::FILE* file_ = nullptr;
    std::string error_;
};

} // namespace kh
