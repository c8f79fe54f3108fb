/*
 * Flattens an XML document into a list of records in document order, held as views into memory
 * that the list owns. CollectRecords arranges the input, picks an encoding and feeds the Expat
 * parser, whose callbacks reach a Collector that tracks the element path and gathers text until a
 * run ends. TXmlProcessor then passes the finished list to Interpret, which derived classes
 * supply. The views are valid as long as the list is neither cleared nor destroyed.
 */
#include "data/xml_records.h"

#include "common/file_io.h"
#include "common/text.h"
#include "data/xml_encodings.h"

#include <expat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace kh {

// The nodes and the pool hold views into the blocks, so they are emptied together. The cursor must
// become null, or Allocate would hand out memory from a freed block.
void TNodeList::clear()
{
    nodes_.clear();
    pool_.clear();
    blocks_.clear();
    cursor_ = nullptr;
    left_ = 0;
}

// Hands out consecutive pieces of large blocks. Blocks are not moved or resized, so earlier pieces
// keep their address; the unused tail of a full block is given up.
char* TNodeList::Allocate(size_t bytes, size_t align)
{
    // With alignment 8 and an address that leaves remainder 3, pad is 5; the outer modulo turns a
    // pad of 8 into 0.
    size_t pad = cursor_ ? (align - reinterpret_cast<uintptr_t>(cursor_) % align) % align : 0;
    if (!cursor_ || pad + bytes > left_) {
        constexpr size_t kBlock = size_t{1} << 20;
        // A request larger than 1 MiB gets a block of its own size; adding align leaves room for
        // the padding.
        size_t size = std::max(kBlock, bytes + align);
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
        cursor_ = blocks_.back().get();
        left_ = size;
        pad = (align - reinterpret_cast<uintptr_t>(cursor_) % align) % align;
    }
    char* p = cursor_ + pad;
    cursor_ = p + bytes;
    left_ -= pad + bytes;
    return p;
}

std::string_view TNodeList::Store(std::string_view s)
{
    if (s.empty())
        return {};
    char* p = Allocate(s.size(), 1);
    std::memcpy(p, s.data(), s.size());
    return {p, s.size()};
}

std::string_view TNodeList::Intern(std::string_view s)
{
    auto it = pool_.find(s);
    if (it != pool_.end())
        return *it;
    std::string_view stored = Store(s);
    // The stored copy goes into the pool, not s, because the caller's buffer may change or vanish
    // afterwards.
    pool_.insert(stored);
    return stored;
}

std::span<std::string_view> TNodeList::StoreViews(size_t n)
{
    auto* p = reinterpret_cast<std::string_view*>(Allocate(n * sizeof(std::string_view), alignof(std::string_view)));
    // The memory is raw, so the views must be constructed before the caller assigns to them.
    for (size_t i = 0; i < n; ++i)
        new (p + i) std::string_view();
    return {p, n};
}

namespace {

// Blanks trimmed at both ends and every inner run of blanks made one space, in place.
void Normalise(std::string& s)
{
    // Writing in place works because out cannot overtake i: a space is written only after at least
    // one blank was skipped. "  a  b " becomes "a b", since a pending space needs earlier output
    // and a trailing one is not written.
    size_t out = 0;
    bool pendingSpace = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (IsBlank(c)) {
            pendingSpace = out > 0;
            continue;
        }
        if (pendingSpace) {
            s[out++] = ' ';
            pendingSpace = false;
        }
        s[out++] = c;
    }
    s.resize(out);
}

// Builds the records from parser events. An element with attributes gives a record under its
// parent's path, while text gives one under a path that includes its own element. For <a
// x="1"><b>t</b></a> the records are path "", name a, attribute "x=1", and then path "a\b\", name
// b, text "t".
class Collector
{
public:
    explicit Collector(TXmlScan& scan) : nodes_(scan.nodes) { path_.reserve(256); }

    XML_Parser parser = nullptr;
    bool tooDeep = false;

    void Start(const XML_Char* name, const XML_Char** atts)
    {
        // Pending text belongs to the enclosing element, so it must be recorded before the path
        // and name change.
        FlushText();
        // Every record keeps its whole path, so nesting costs memory with the square of its depth;
        // no data or character file nests a tenth as deep as this.
        if (stack_.size() >= kMaxXmlDepth) {
            tooDeep = true;
            XML_StopParser(parser, XML_FALSE);
            return;
        }
        std::string_view tag = nodes_.Intern(name);
        if (atts[0]) {
            // The array alternates names and values and ends with a null pointer, so the pairs are
            // counted first to size the storage.
            size_t count = 0;
            while (atts[2 * count])
                ++count;
            std::span<std::string_view> lines = nodes_.StoreViews(count);
            for (size_t i = 0; i < count; ++i) {
                line_.assign(atts[2 * i]);
                line_ += '=';
                line_ += atts[2 * i + 1];
                lines[i] = nodes_.Store(line_);
            }
            TElementNode& n = nodes_.Add();
            n.path = CurrentPath();
            n.name = tag;
            n.attributes = lines;
        }
        lastName_ = tag;
        // Keeps the parent's path length and view, so End can restore both without building the
        // path again.
        stack_.push_back({path_.size(), pathView_});
        path_ += name;
        path_ += '\\';
        // A null view means that this path is not stored yet; paths without records then cost
        // nothing.
        pathView_ = {};
    }

    void End(const XML_Char* name)
    {
        // The parser may still report the end of an empty element after it was stopped. Start
        // pushed no level for it, so popping here would remove the wrong one.
        if (tooDeep)
            return;
        FlushText();
        // Text after a closing tag carries the closed element's name with the parent's path: in
        // <a><b/>t</a> the text has name b and path "a\".
        lastName_ = nodes_.Intern(name);
        if (!stack_.empty()) {
            path_.resize(stack_.back().length);
            pathView_ = stack_.back().view;
            stack_.pop_back();
        }
    }

    // The current path as kept by the list, made when a record first needs it.
    std::string_view CurrentPath()
    {
        // The empty path needs a non-null pointer, because null stands for a view not made yet.
        if (pathView_.data() == nullptr)
            pathView_ = path_.empty() ? std::string_view("", 0) : nodes_.Intern(path_);
        return pathView_;
    }

    void Chars(const XML_Char* s, int len)
    {
        // Leading blanks of a run are trimmed anyway; dropping them here spares copying the
        // indentation between tags.
        if (text_.empty()) {
            while (len > 0 && IsBlank(*s)) {
                ++s;
                --len;
            }
        }
        text_.append(s, static_cast<size_t>(len));
    }

    void Comment(const XML_Char* data)
    {
        // A comment splits the text around it: "ab", the comment and "cd" become three records in
        // that order.
        FlushText();
        AddComment(TrimView(data));
    }

    void AddComment(std::string_view text)
    {
        std::string_view stored = nodes_.Store(text);
        TElementNode& n = nodes_.Add();
        n.text = stored;
        n.path = CurrentPath();
        n.name = lastName_;
        n.isComment = true;
    }

    // Character data arrives in pieces; one run ends at any other part of the document.
    void FlushText()
    {
        if (text_.empty())
            return;
        Normalise(text_);
        if (!text_.empty()) {
            std::string_view stored = nodes_.Store(text_);
            TElementNode& n = nodes_.Add();
            n.text = stored;
            n.path = CurrentPath();
            n.name = lastName_;
        }
        text_.clear();
    }

private:
    struct Level
    {
        size_t length;
        std::string_view view;
    };

    TNodeList& nodes_;
    std::string path_;
    std::string_view pathView_{"", 0};
    std::string_view lastName_;
    std::string text_;
    std::string line_;
    std::vector<Level> stack_;
};

void XMLCALL OnStart(void* ud, const XML_Char* name, const XML_Char** atts)
{
    static_cast<Collector*>(ud)->Start(name, atts);
}
void XMLCALL OnEnd(void* ud, const XML_Char* name)
{
    static_cast<Collector*>(ud)->End(name);
}
void XMLCALL OnChars(void* ud, const XML_Char* s, int len)
{
    static_cast<Collector*>(ud)->Chars(s, len);
}
void XMLCALL OnComment(void* ud, const XML_Char* data)
{
    static_cast<Collector*>(ud)->Comment(data);
}
// Serves both ends of a CDATA section, so its content becomes a record apart from the text next to
// it.
void XMLCALL OnBoundary(void* ud)
{
    static_cast<Collector*>(ud)->FlushText();
}
void XMLCALL OnPi(void* ud, const XML_Char*, const XML_Char*)
{
    static_cast<Collector*>(ud)->FlushText();
}

// How the buffer is handed to the scanner: the byte order mark and declaration first, then
// any comments and blanks that stood before the declaration, then the rest.
struct Layout
{
    std::string_view bom;
    std::string_view decl;
    std::string_view leading; // comments and blanks before a late declaration
    std::string_view rest;
    std::string encoding; // from the declaration, empty when none is named
};

// Accepts either quote character and blanks around '=', so encoding = 'cp1252' gives cp1252.
// Anything malformed counts as no encoding named.
std::string DeclaredEncoding(std::string_view decl)
{
    size_t p = decl.find("encoding");
    if (p == std::string_view::npos)
        return {};
    p += 8;
    while (p < decl.size() && IsBlank(decl[p]))
        ++p;
    if (p >= decl.size() || decl[p] != '=')
        return {};
    ++p;
    while (p < decl.size() && IsBlank(decl[p]))
        ++p;
    if (p >= decl.size() || (decl[p] != '"' && decl[p] != '\''))
        return {};
    size_t close = decl.find(decl[p], p + 1);
    if (close == std::string_view::npos)
        return {};
    return std::string(decl.substr(p + 1, close - p - 1));
}

bool IsDeclStart(std::string_view s)
{
    // The sixth character separates a declaration from other instructions such as
    // <?xml-stylesheet.
    return s.size() >= 6 && s.substr(0, 5) == "<?xml" && (IsBlank(s[5]) || s[5] == '?');
}

// The XML rules require the declaration to come first, so a late one is cut out for feeding ahead
// of what preceded it. An unclosed comment or declaration leaves the text in rest, where the
// parser will report it. The views point into the given text.
Layout Arrange(std::string_view text)
{
    Layout l;
    l.rest = text;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        l.bom = text.substr(0, 3);
        text.remove_prefix(3);
        l.rest = text;
    }
    size_t p = 0;
    // Skip blanks and comments; a declaration found after them is moved to the front.
    for (;;) {
        while (p < text.size() && IsBlank(text[p]))
            ++p;
        if (text.substr(p, 4) != "<!--")
            break;
        size_t close = text.find("-->", p + 4);
        if (close == std::string_view::npos)
            break;
        p = close + 3;
    }
    if (!IsDeclStart(text.substr(p)))
        return l;
    size_t declEnd = text.find("?>", p);
    if (declEnd == std::string_view::npos)
        return l;
    l.decl = text.substr(p, declEnd + 2 - p);
    l.leading = text.substr(0, p);
    l.rest = text.substr(declEnd + 2);
    l.encoding = DeclaredEncoding(l.decl);
    return l;
}

bool LooksUtf16(std::string_view t)
{
    if (t.size() < 2)
        return false;
    auto b0 = static_cast<unsigned char>(t[0]);
    auto b1 = static_cast<unsigned char>(t[1]);
    // Recognises either byte order mark, or a '<' with a zero byte beside it. Such text must skip
    // Arrange, whose searches expect one-byte characters.
    return (b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF) || (b0 == 0 && b1 == '<') || (b0 == '<' && b1 == 0);
}

bool Feed(XML_Parser p, std::string_view part, bool final)
{
    // XML_Parse takes its length as an int, so the text goes in pieces of at most 16 MiB: 20 MiB
    // makes two calls, and the second may be the last. The loop body runs once even for an empty
    // part, so the end of the document is still signalled.
    constexpr size_t kChunk = size_t{1} << 24;
    do {
        size_t n = std::min(part.size(), kChunk);
        bool last = final && n == part.size();
        if (XML_Parse(p, part.data(), static_cast<int>(n), last ? 1 : 0) == XML_STATUS_ERROR)
            return false;
        part.remove_prefix(n);
    } while (!part.empty());
    return true;
}

} // namespace

TXmlScan CollectRecords(std::string_view text)
{
    TXmlScan scan;
    // Data documents give about one record per 40 bytes; untouched room costs no memory.
    scan.nodes.reserve(text.size() / 32 + 16);
    Collector collector(scan);

    Layout layout;
    const char* forcedEncoding = nullptr;
    if (LooksUtf16(text)) {
        layout.rest = text;
    } else {
        layout = Arrange(text);
        // An undeclared document that is not UTF-8 is taken as ISO-8859-1.
        if (layout.bom.empty() && layout.encoding.empty() &&
            !(IsValidUtf8(layout.leading) && IsValidUtf8(layout.decl) && IsValidUtf8(layout.rest)))
            forcedEncoding = "ISO-8859-1";
    }

    XML_Parser parser = XML_ParserCreate(forcedEncoding);
    if (!parser) {
        scan.ok = false;
        scan.error = "out of memory";
        return scan;
    }
    collector.parser = parser;
    XML_SetUserData(parser, &collector);
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser, OnChars);
    XML_SetCommentHandler(parser, OnComment);
    XML_SetCdataSectionHandler(parser, OnBoundary, OnBoundary);
    XML_SetProcessingInstructionHandler(parser, OnPi);
    XML_SetUnknownEncodingHandler(parser, UnknownEncodingHandler, nullptr);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    // Entity expansion may not grow the document much; this stops "billion laughs" early.
    XML_SetBillionLaughsAttackProtectionActivationThreshold(parser, 1u << 20);
    // The ratio is applied only once 1 MiB has been processed, so small documents may exceed it.
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser, 50.0f);

    bool good = true;
    if (!layout.decl.empty()) {
        std::string head(layout.bom);
        head += layout.decl;
        // The first failing part ends the feeding, which keeps the parser at the error position.
        // Moving the declaration leaves line numbers in rest unchanged, as the same line breaks
        // come before it.
        good = Feed(parser, head, false) && Feed(parser, layout.leading, false) && Feed(parser, layout.rest, true);
    } else {
        std::string_view all = text;
        good = Feed(parser, all, true);
    }
    if (!good) {
        // Keeps the text read before the failure as a last record.
        collector.FlushText();
        scan.ok = false;
        scan.line = static_cast<long>(XML_GetCurrentLineNumber(parser));
        // Expat counts columns from 0 but lines from 1. Both must be read before the parser is
        // freed.
        scan.column = static_cast<long>(XML_GetCurrentColumnNumber(parser)) + 1;
        scan.error = "line " + std::to_string(scan.line) + ", column " + std::to_string(scan.column) + ": " +
                     (collector.tooDeep ? "elements nested deeper than " + std::to_string(kMaxXmlDepth)
                                        : std::string(XML_ErrorString(XML_GetErrorCode(parser))));
    }
    XML_ParserFree(parser);
    return scan;
}

uint16_t TXmlProcessor::ReadFromFile(const std::filesystem::path& file)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return kResultFileMissing;
    auto bytes = ReadFileBytes(file);
    if (!bytes)
        return kResultFileMissing;
    return ReadFromText(*bytes);
}

uint16_t TXmlProcessor::ReadFromText(std::string_view text)
{
    TXmlScan scan = CollectRecords(text);
    lastError_ = scan.ok ? std::string() : scan.error;
    // Runs after a failed scan too, with the records gathered up to the error; lastError_ tells
    // the difference, not the result. The records die with scan on return, so Interpret must copy
    // what it keeps.
    Interpret(scan.nodes);
    return kResultOk;
}

} // namespace kh
