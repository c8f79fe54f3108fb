#include "data/zlib_pak.h"

#include "common/file_io.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace kh {

std::string TZLib::Unpack(const std::filesystem::path& file)
{
    return Unpack(file, TUnpackExpected{});
}

std::string TZLib::Unpack(const std::filesystem::path& file, const TUnpackExpected& expected)
{
    // A stream never packs smaller than its end: a packed file as large as the most it may
    // unpack to is no such file.
    std::string why;
    auto bytes = ReadFileBytes(file, why, expected.most);
    if (!bytes)
        throw EFileError(file.string() + ": " + why);
    return UnpackBytes(*bytes, file.string(), expected);
}

std::string TZLib::UnpackBytes(std::string_view packed, std::string_view what, const TUnpackExpected& expected)
{
    const size_t most = std::min(expected.most, kMaxUnpacked);
    auto fail = [&](const std::string& why) { return EFileError(std::string(what) + ": " + why); };
    if (packed.size() > UINT_MAX)
        throw fail("packed file too large");
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) // zlib format only: a gzip or raw deflate stream is refused
        throw fail("cannot start the inflater");
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    zs.avail_in = static_cast<uInt>(packed.size());
    // The stream does not say how large it unpacks. Inflate into chunks that are never cleared or
    // moved, each twice as large as the one before, and copy them once into the result: growing
    // one string instead clears and copies the bytes again at every doubling.
    struct Chunk
    {
        std::unique_ptr<char[]> bytes;
        size_t size = 0;
        size_t used = 0;
    };
    std::vector<Chunk> chunks;
    size_t produced = 0;
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (chunks.empty() || chunks.back().used == chunks.back().size) {
            if (produced >= most) {
                inflateEnd(&zs);
                throw fail("unpacked data larger than " + SizeText(most));
            }
            const size_t want =
                chunks.empty() ? std::max<size_t>(packed.size() * 4, size_t{1} << 16) : chunks.back().size * 2;
            const size_t size = std::min({want, most - produced, size_t{UINT_MAX}});
            chunks.push_back({std::unique_ptr<char[]>(new char[size]), size, 0});
        }
        Chunk& c = chunks.back();
        const size_t room = c.size - c.used;
        zs.next_out = reinterpret_cast<Bytef*>(c.bytes.get() + c.used);
        zs.avail_out = static_cast<uInt>(room);
        rc = inflate(&zs, Z_NO_FLUSH);
        const size_t made = room - zs.avail_out;
        c.used += made;
        produced += made;
        // The kind shows in the first bytes: a file of another kind is refused before the rest.
        if (!expected.start.empty() && chunks.size() == 1 && c.used >= expected.start.size() &&
            c.used - made < expected.start.size() &&
            std::string_view(c.bytes.get(), expected.start.size()) != expected.start) {
            inflateEnd(&zs);
            throw fail("not " + std::string(expected.kind));
        }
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
    std::string out;
    out.reserve(produced);
    for (const Chunk& c : chunks)
        out.append(c.bytes.get(), c.used);
    return out;
}

std::string TZLib::Pack(std::string_view data)
{
    // The worst-case size goes in as the capacity, and compress2 overwrites it with the length
    // really used, to which the string is then cut.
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
    // Only the last path component is searched, anywhere in it and with case: "a.pak.old" is
    // unpacked, "A.PAK" is read as it is.
    if (file.filename().string().find(".pak") != std::string::npos)
        return TZLib::Unpack(file);
    auto bytes = ReadFileBytes(file);
    if (!bytes)
        throw EFileError(file.string() + ": file not found or not readable");
    return *bytes;
}

} // namespace kh
