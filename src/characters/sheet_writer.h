#pragma once

// Writing a character file back: the document entry by entry, rendered again with the stamp, in
// the form of the file it was read from.

#include "data/element_node.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kh {

// Describes a document entry by entry so that it can be written back.
class TPathParser
{
public:
    struct Entry
    {
        std::string path; // element names, each followed by "\"
        bool hasAttributes = false;
        std::string attributes; // " name=\"value\"..." (escaped)
        std::string text;
        bool isComment = false;
    };

    void AddNode(const TElementNode& node);
    // Sets root\group\name to a value, replacing an existing entry or adding one at the end.
    // Throws ECharacterError on a parser without entries.
    void SetValue(std::string_view group, std::string_view name, std::string_view value);
    // One tag per line, two blanks of indentation per level; texts and attribute values are
    // escaped, comments written as comments.
    std::string RenderXML() const;

    std::string rootName;
    const std::vector<Entry>& Entries() const { return entries_; }
    const std::string& LastPath() const { return lastPath_; }

private:
    std::vector<Entry> entries_;
    std::string lastPath_;
};

// The records of a document with those under `leaveOut` (a path) left out, for comparing a
// rewritten file with the one read.
std::vector<std::string> ComparableRecords(const TNodeList& nodes, const std::string& leaveOut);

// The rendered document in the form of the file it was read from: its byte order mark and XML
// declaration kept, and its text in the file's encoding (UTF-8 or ISO-8859-1, declared or, for an
// undeclared file that was not UTF-8, as it was read). None for a file in another encoding or with
// a character the encoding cannot hold: such a file is left as it is.
std::optional<std::string> InTheFilesForm(std::string_view original, const std::string& rendered);

} // namespace kh
