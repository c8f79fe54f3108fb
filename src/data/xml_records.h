#pragma once

#include "data/element_node.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kh {

// Result codes of the data loaders.
inline constexpr uint16_t kResultOk = 0;
inline constexpr uint16_t kResultFileMissing = 101;

// The deepest nesting of elements a document may have; a deeper one is refused as damaged.
inline constexpr size_t kMaxXmlDepth = 32;

// What scanning a document gave: the records in document order and, when the document is
// damaged, the records before the fault and a description of the fault.
struct TXmlScan
{
    TNodeList nodes;
    bool ok = true;
    std::string error; // e.g. "line 3, column 7: mismatched tag"
    long line = 0;
    long column = 0;
};

// Scans a whole document into records. Character data is normalised (blanks trimmed, inner
// runs of blanks made one space) and empty data gives no record. Text reaches the records as
// UTF-8: documents in another declared encoding are decoded, and a document that declares no
// encoding and is not valid UTF-8 is read as ISO-8859-1. A declaration that follows leading
// comments and blanks is accepted. Entity expansion is bounded and external entities are never
// read.
TXmlScan CollectRecords(std::string_view text);

// The base of every data reader: it scans a document into records and hands them to Interpret
// in document order.
class TXmlProcessor
{
public:
    virtual ~TXmlProcessor() = default;

    // 101 when the file does not exist (nothing is read); otherwise the document is processed
    // and the result is 0.
    uint16_t ReadFromFile(const std::filesystem::path& file);
    uint16_t ReadFromText(std::string_view text);

    // The fault of the last document read, empty when it was well-formed.
    const std::string& LastError() const { return lastError_; }

protected:
    virtual void Interpret(const TNodeList& nodes) = 0;

private:
    std::string lastError_;
};

} // namespace kh
