/*
 * Supplies the XML scanner with a 256-entry table from byte to Unicode code point when a document
 * names an encoding the scanner lacks. The windows-1252 table is built in; other names go to iconv
 * where its header exists and are refused elsewhere.
 */
#include "data/xml_encodings.h"

#include "common/text.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#if __has_include(<iconv.h>)
#include <iconv.h>
#define KH_HAVE_ICONV 1
#endif

namespace kh {

namespace {

// windows-1252 bytes 0x80-0x9F; -1 marks the five unassigned bytes.
constexpr int kCp1252High[32] = {0x20AC, -1,     0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                 0x2039, 0x0152, -1,     0x017D, -1,     -1,     0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, -1,     0x017E, 0x0178};

bool Cp1252Map(int map[256])
{
    // Byte 0x80 takes entry 0, which is 0x20AC; bytes outside 0x80 to 0x9F equal their code
    // points.
    for (int b = 0; b < 256; ++b)
        map[b] = (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : b;
    return true;
}

#ifdef KH_HAVE_ICONV
// Builds the byte map of an 8-bit code page through the C library's converters.
bool IconvMap(const std::string& name, int map[256])
{
    // The explicit little-endian form writes no byte order mark, so one character gives exactly
    // four bytes.
    iconv_t cd = iconv_open("UTF-32LE", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    bool ok = true;
    for (int b = 0; b < 256 && ok; ++b) {
        char in[1] = {static_cast<char>(b)};
        unsigned char out[8] = {};
        char* ip = in;
        size_t il = 1;
        char* op = reinterpret_cast<char*>(out);
        size_t ol = sizeof out;
        // Resets the converter, so a byte that failed cannot affect the next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        size_t r = iconv(cd, &ip, &il, &op, &ol);
        size_t produced = sizeof out - ol;
        if (r == static_cast<size_t>(-1) || produced != 4) {
            if (errno == EINVAL)
                ok = false; // a lead byte of a multi-byte encoding
            map[b] = -1;
        } else {
            // Bytes AC 20 00 00 give 0x20AC, whatever the byte order of the machine.
            map[b] = static_cast<int>(out[0] | (out[1] << 8) | (out[2] << 16) | (out[3] << 24));
        }
        // The scanner needs ASCII where ASCII is.
        if (ok && b < 0x80 && map[b] != b)
            ok = false;
    }
    iconv_close(cd);
    return ok;
}
#endif

} // namespace

int XMLCALL UnknownEncodingHandler(void*, const XML_Char* name, XML_Encoding* info)
{
    std::string n = AsciiLowerCase(name ? name : "");
    bool ok = false;
    if (n == "windows-1252" || n == "cp1252" || n == "x-cp1252") {
        ok = Cp1252Map(info->map);
    } else {
#ifdef KH_HAVE_ICONV
        ok = IconvMap(n, info->map);
#endif
    }
    // An error status makes the scanner stop with an unknown-encoding error, so a partly filled
    // map is not used.
    if (!ok)
        return XML_STATUS_ERROR;
    info->data = nullptr;
    // No conversion function is needed, because the map has no entries for multi-byte sequences.
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

} // namespace kh
