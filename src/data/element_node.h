#pragma once

#include <string>
#include <vector>

namespace kh {

// One record collected from an XML document: an element's attributes, a run of character
// data, or a comment, with the path of element names (each followed by "\") that leads to it.
struct TElementNode
{
    std::string text;                    // character data or comment text; empty for attributes
    std::string path;                    // e.g. "ships\type\typeName\"
    std::string name;                    // the element the record belongs to
    std::vector<std::string> attributes; // "name=value" lines in document order
    bool isComment = false;

    // The key the record is listed under: its path, or "comment" for a comment.
    const std::string& Key() const;
};

using TNodeList = std::vector<TElementNode>;

} // namespace kh
