#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kh {

// Packed data files (".pak"): the text of a document compressed as exactly one zlib stream.
class TZLib
{
public:
    // The whole unpacked content of a .pak file. Throws EFileError naming the file when it is
    // missing, is not one complete zlib stream, or carries anything after the stream.
    static std::string Unpack(const std::filesystem::path& file);
    // Same for bytes in memory; `what` names them in error messages.
    static std::string UnpackBytes(std::string_view packed, std::string_view what);
    // One zlib stream of the data at the best compression.
    static std::string Pack(std::string_view data);

    // A stream may not inflate to more than this (guards against decompression bombs).
    static constexpr size_t kMaxUnpacked = size_t{1} << 30;
};

// A data file's text: unpacked when its name contains ".pak", read as it is otherwise.
// Throws EFileError naming the file when it cannot be read or unpacked.
std::string ReadDataFileText(const std::filesystem::path& file);

} // namespace kh
