#include "data/zlib_pak.h"

#include "common/file_io.h"

#include <zlib.h>

#include <climits>

namespace kh {

std::string TZLib::Unpack(const std::filesystem::path& file)
{
    auto bytes = ReadFileBytes(file);
    if (!bytes)
        throw EFileError(file.string() + ": file not found or not readable");
    return UnpackBytes(*bytes, file.string());
}

std::string TZLib::UnpackBytes(std::string_view packed, std::string_view what)
{
    auto fail = [&](const std::string& why) { return EFileError(std::string(what) + ": " + why); };
    if (packed.size() > UINT_MAX)
        throw fail("packed file too large");
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) // zlib format only: a gzip or raw deflate stream is refused
        throw fail("cannot start the inflater");
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    zs.avail_in = static_cast<uInt>(packed.size());
    std::string out;
    out.resize(std::max<size_t>(packed.size() * 4, 4096));
    size_t produced = 0;
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (produced == out.size()) {
            if (out.size() >= kMaxUnpacked) {
                inflateEnd(&zs);
                throw fail("unpacked data larger than 1 GiB");
            }
            out.resize(std::min(out.size() * 2, kMaxUnpacked));
        }
        size_t room = std::min<size_t>(out.size() - produced, UINT_MAX);
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        zs.avail_out = static_cast<uInt>(room);
        rc = inflate(&zs, Z_NO_FLUSH);
        produced += room - zs.avail_out;
        if (rc == Z_BUF_ERROR && zs.avail_out == 0)
            rc = Z_OK; // only needs more room
    }
    std::string msg = zs.msg ? zs.msg : "";
    size_t leftover = zs.avail_in;
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        if (rc == Z_BUF_ERROR)
            throw fail("damaged packed data (zlib stream is truncated)");
        throw fail("damaged packed data (zlib: " + (msg.empty() ? std::string(zError(rc)) : msg) + ")");
    }
    if (leftover != 0)
        throw fail("damaged packed data (bytes after the end of the zlib stream)");
    out.resize(produced);
    return out;
}

std::string TZLib::Pack(std::string_view data)
{
    uLongf bound = compressBound(static_cast<uLong>(data.size()));
    std::string out(bound, '\0');
    int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &bound, reinterpret_cast<const Bytef*>(data.data()),
                       static_cast<uLong>(data.size()), Z_BEST_COMPRESSION);
    if (rc != Z_OK)
        throw EFileError(std::string("cannot pack data: ") + zError(rc));
    out.resize(bound);
    return out;
}

std::string ReadDataFileText(const std::filesystem::path& file)
{
    if (file.filename().string().find(".pak") != std::string::npos)
        return TZLib::Unpack(file);
    auto bytes = ReadFileBytes(file);
    if (!bytes)
        throw EFileError(file.string() + ": file not found or not readable");
    return *bytes;
}

} // namespace kh
