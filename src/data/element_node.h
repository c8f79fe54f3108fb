#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kh {

// One record collected from an XML document: an element's attributes, a run of character
// data, or a comment, with the path of element names (each followed by "\") that leads to it.
// Its texts live in the TNodeList that holds it and stay valid as long as that list.
struct TElementNode
{
    std::string_view text;                        // character data or comment text
    std::string_view path;                        // e.g. "ships\type\typeName\"
    std::string_view name;                        // the element the record belongs to
    std::span<const std::string_view> attributes; // "name=value" lines in document order
    bool isComment = false;

    // The key the record is listed under: its path, or "comment" for a comment.
    std::string_view Key() const { return isComment ? std::string_view("comment") : path; }
};

// The records of one document in document order, with the storage of their texts. Paths and
// names repeat a great deal and are stored once each.
class TNodeList
{
public:
    TNodeList() = default;
    TNodeList(TNodeList&&) noexcept = default;
    TNodeList& operator=(TNodeList&&) noexcept = default;
    TNodeList(const TNodeList&) = delete;
    TNodeList& operator=(const TNodeList&) = delete;

    size_t size() const { return nodes_.size(); }
    bool empty() const { return nodes_.empty(); }
    const TElementNode& operator[](size_t i) const { return nodes_[i]; }
    auto begin() const { return nodes_.begin(); }
    auto end() const { return nodes_.end(); }
    void clear();
    void reserve(size_t n) { nodes_.reserve(n); }

    // Appends a record; its texts must come from Store or Intern of this list.
    TElementNode& Add() { return nodes_.emplace_back(); }
    // A copy of the text kept by the list.
    std::string_view Store(std::string_view s);
    // Like Store, but equal texts share one copy.
    std::string_view Intern(std::string_view s);
    // Room for n attribute lines kept by the list.
    std::span<std::string_view> StoreViews(size_t n);

private:
    char* Allocate(size_t bytes, size_t align);

    std::vector<TElementNode> nodes_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* cursor_ = nullptr;
    size_t left_ = 0;
    std::unordered_set<std::string_view> pool_;
};

} // namespace kh
