#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kh {

// A stream may not inflate to more than this (guards against decompression bombs).
inline constexpr size_t kMaxUnpackedBytes = size_t{1} << 30;

// What a packed file of one kind may be: at most `most` bytes unpacked, starting with `start`
// (checked on the first bytes that come out, before the rest is unpacked); `kind` names it in
// errors.
struct TUnpackExpected
{
    size_t most = kMaxUnpackedBytes;
    std::string_view start;
    std::string_view kind;
};

// Packed data files (".pak"): the text of a document compressed as exactly one zlib stream.
class TZLib
{
public:
    static constexpr size_t kMaxUnpacked = kMaxUnpackedBytes;

    // The whole unpacked content of a .pak file. Throws EFileError naming the file when it is
    // missing, is not one complete zlib stream, or carries anything after the stream.
    static std::string Unpack(const std::filesystem::path& file);
    // The same for a file of a kind whose size and start are known.
    static std::string Unpack(const std::filesystem::path& file, const TUnpackExpected& expected);
    // Same for bytes in memory; `what` names them in error messages.
    static std::string UnpackBytes(std::string_view packed, std::string_view what,
                                   const TUnpackExpected& expected = {});
    // One zlib stream of the data at the best compression.
    static std::string Pack(std::string_view data);
};

// A data file's text: unpacked when its name contains ".pak", read as it is otherwise.
// Throws EFileError naming the file when it cannot be read or unpacked.
std::string ReadDataFileText(const std::filesystem::path& file);

} // namespace kh
