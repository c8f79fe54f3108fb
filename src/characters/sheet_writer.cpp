#include "characters/sheet_writer.h"

#include "characters/character.h"
#include "characters/sheet.h"
#include "common/format.h"
#include "common/text.h"

namespace kh {

namespace {

std::vector<std::string> SplitPath(std::string_view path)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start < path.size()) {
        size_t bs = path.find('\\', start);
        if (bs == std::string_view::npos)
            bs = path.size();
        if (bs > start)
            names.emplace_back(path.substr(start, bs - start));
        start = bs + 1;
    }
    return names;
}

} // namespace

void TPathParser::AddNode(const TElementNode& node)
{
    Entry e;
    if (node.isComment) {
        e.path = std::string(node.path);
        e.isComment = true;
        e.text = std::string(node.text);
    } else if (!node.attributes.empty()) {
        e.path = std::string(node.path) + std::string(node.name) + "\\";
        e.hasAttributes = true;
        for (std::string_view a : node.attributes) {
            const size_t eq = a.find('=');
            e.attributes += " ";
            e.attributes += a.substr(0, eq);
            e.attributes += "=\"";
            e.attributes += EscapeMarkup(eq == std::string_view::npos ? std::string_view() : a.substr(eq + 1));
            e.attributes += "\"";
        }
    } else {
        e.path = std::string(node.path);
        e.text = std::string(node.text);
    }
    lastPath_ = e.path;
    entries_.push_back(std::move(e));
}

void TPathParser::SetValue(std::string_view group, std::string_view name, std::string_view value)
{
    if (entries_.empty())
        throw ECharacterError(std::string(kNoPathData));
    std::string root = rootName;
    if (root.empty()) {
        std::vector<std::string> first = SplitPath(entries_.front().path);
        root = first.empty() ? std::string() : first.front();
    }
    const std::string path = root + "\\" + std::string(group) + "\\" + std::string(name) + "\\";
    for (Entry& e : entries_) {
        if (!e.isComment && !e.hasAttributes && e.path == path) {
            e.text = std::string(value);
            return;
        }
    }
    Entry e;
    e.path = path;
    e.text = std::string(value);
    entries_.push_back(std::move(e));
}

std::string TPathParser::RenderXML() const
{
    std::string out;
    std::vector<std::string> open;
    auto indent = [](size_t depth) { return std::string(depth * 2, ' '); };
    auto closeTo = [&](size_t depth) {
        while (open.size() > depth) {
            out += Format("%s</%s>", indent(open.size() - 1), open.back()) + "\n";
            open.pop_back();
        }
    };
    for (const Entry& e : entries_) {
        const std::vector<std::string> names = SplitPath(e.path);
        size_t common = 0;
        while (common < names.size() && common < open.size() && names[common] == open[common])
            ++common;
        if (e.isComment) {
            // A comment stays where it was: inside the elements of its path.
            closeTo(common);
            for (size_t i = common; i < names.size(); ++i) {
                out += Format("%s<%s>", indent(open.size()), names[i]) + "\n";
                open.push_back(names[i]);
            }
            std::string text = e.text;
            for (size_t p = text.find("--"); p != std::string::npos; p = text.find("--", p))
                text.replace(p, 2, "- -");
            out += indent(open.size()) + "<!-- " + text + " -->\n";
            continue;
        }
        if (names.empty())
            continue;
        if (e.hasAttributes && common == names.size())
            common = names.size() - 1; // a new sibling of the same name
        closeTo(common);
        if (!e.hasAttributes && common == names.size()) {
            // Text of an element that is already open (it also has attributes).
            out += indent(open.size()) + EscapeMarkup(e.text) + "\n";
            continue;
        }
        for (size_t i = common; i + 1 < names.size(); ++i) {
            out += Format("%s<%s>", indent(open.size()), names[i]) + "\n";
            open.push_back(names[i]);
        }
        const std::string& last = names.back();
        if (e.hasAttributes) {
            out += Format("%s<%s%s>", indent(open.size()), last, e.attributes) + "\n";
            open.push_back(last);
        } else {
            out += Format("%s<%s>%s</%s>", indent(open.size()), last, EscapeMarkup(e.text), last) + "\n";
        }
    }
    closeTo(0);
    return out;
}

std::vector<std::string> ComparableRecords(const TNodeList& nodes, const std::string& stampPath)
{
    std::vector<std::string> out;
    for (const TElementNode& n : nodes) {
        std::string full = std::string(n.path) + (n.attributes.empty() ? "" : std::string(n.name) + "\\");
        if (!stampPath.empty() && full.rfind(stampPath, 0) == 0)
            continue;
        std::string line = std::string(n.Key()) + "|" + std::string(n.path) + "|" + std::string(n.text) + "|";
        for (auto a : n.attributes) {
            line += a;
            line += ",";
        }
        out.push_back(std::move(line));
    }
    return out;
}

std::optional<std::string> InTheFilesForm(std::string_view original, const std::string& rendered)
{
    std::string head;
    std::string_view rest = original;
    if (rest.substr(0, 3) == "\xEF\xBB\xBF") {
        head = rest.substr(0, 3);
        rest.remove_prefix(3);
    }
    if (rest.size() >= 2 && (rest[0] == '\0' || rest[1] == '\0' || static_cast<unsigned char>(rest[0]) >= 0xFE))
        return std::nullopt; // UTF-16
    while (!rest.empty() && IsBlank(rest.front()))
        rest.remove_prefix(1);
    std::string encoding;
    if (rest.substr(0, 5) == "<?xml") {
        const size_t end = rest.find("?>");
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view decl = rest.substr(0, end + 2);
        head += decl;
        head += "\n";
        const size_t at = decl.find("encoding");
        if (at != std::string_view::npos) {
            const size_t open = decl.find_first_of("\"'", at);
            const size_t close = open == std::string_view::npos ? open : decl.find(decl[open], open + 1);
            if (close == std::string_view::npos)
                return std::nullopt;
            encoding = AsciiLowerCase(decl.substr(open + 1, close - open - 1));
        }
    } else if (!IsValidUtf8(original)) {
        encoding = "iso-8859-1";
    }
    if (encoding.empty() || encoding == "utf-8" || encoding == "utf8")
        return head + rendered;
    const bool latin1 = encoding == "iso-8859-1" || encoding == "iso8859-1" || encoding == "latin1" ||
                        encoding == "iso_8859-1" || encoding == "l1";
    const bool ascii = encoding == "us-ascii" || encoding == "ascii";
    if (!latin1 && !ascii)
        return std::nullopt;
    std::string out = head;
    out.reserve(head.size() + rendered.size());
    for (size_t i = 0; i < rendered.size();) {
        char32_t cp = 0;
        if (!NextUtf8(rendered, i, cp) || cp > (ascii ? 0x7Fu : 0xFFu))
            return std::nullopt;
        out.push_back(static_cast<char>(cp));
    }
    return out;
}

} // namespace kh
