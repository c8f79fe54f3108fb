#pragma once

#include <string>
#include <string_view>

namespace kh {

// A JSON string literal (with quotes) of UTF-8 text; control characters are escaped and other
// characters pass as they are. Bytes that are not UTF-8 are taken as ISO-8859-1.
std::string JsonString(std::string_view s);

} // namespace kh

#include <cstdint>
#include <optional>
#include <vector>

namespace kh {

// Where JSON text first nests deeper than `most` objects and arrays (the byte's index), strings
// passed over; none when it never does. Read before parsing: a document of nothing but brackets
// would take a parser's memory.
std::optional<size_t> DeeperThan(std::string_view text, int most);

// Builds JSON text: objects and arrays with commas placed as values are added.
class TJsonWriter
{
public:
    TJsonWriter& BeginObject();
    TJsonWriter& EndObject();
    TJsonWriter& BeginArray();
    TJsonWriter& EndArray();
    // The key of the next value inside an object.
    TJsonWriter& Key(std::string_view key);
    TJsonWriter& String(std::string_view s);
    TJsonWriter& Int(int64_t v);
    // Non-finite and unset values are written as null.
    TJsonWriter& Number(double v);
    TJsonWriter& Bool(bool v);
    TJsonWriter& Null();

    const std::string& Text() const { return out_; }

private:
    void Separate();
    std::string out_;
    std::vector<bool> first_;
    bool afterKey_ = false;
};

} // namespace kh
