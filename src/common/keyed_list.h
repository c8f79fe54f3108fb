#pragma once

#include "common/text.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kh {

// Hashing and comparing keys with ASCII letters folded, without building a folded copy.
struct TNoCaseHash
{
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept
    {
        uint64_t h = 1469598103934665603ULL;
        for (char c : s) {
            h ^= static_cast<unsigned char>(AsciiLower(c));
            h *= 1099511628211ULL;
        }
        return static_cast<size_t>(h);
    }
};
struct TNoCaseEqual
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return SameText(a, b); }
};

// A list of text keys, each carrying an object, kept in insertion order. Keys compare without
// regard to ASCII case, may repeat, and a lookup finds the first match. An owning list deletes
// its objects; a non-owning one only refers to them.
template <class T> class TKeyedList
{
public:
    struct Entry
    {
        std::string key;
        T* object = nullptr;
    };

    explicit TKeyedList(bool ownsObjects = true) : owns_(ownsObjects) {}
    ~TKeyedList() { Clear(); }
    TKeyedList(const TKeyedList&) = delete;
    TKeyedList& operator=(const TKeyedList&) = delete;
    TKeyedList(TKeyedList&& o) noexcept : entries_(std::move(o.entries_)), index_(std::move(o.index_)), owns_(o.owns_)
    {
        o.entries_.clear();
        o.index_.clear();
    }
    TKeyedList& operator=(TKeyedList&& o) noexcept
    {
        if (this != &o) {
            Clear();
            entries_ = std::move(o.entries_);
            index_ = std::move(o.index_);
            owns_ = o.owns_;
            o.entries_.clear();
            o.index_.clear();
        }
        return *this;
    }

    bool OwnsObjects() const { return owns_; }
    size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }

    // Appends; an owning list takes ownership of the object. Returns the new index.
    size_t Add(std::string_view key, T* object)
    {
        entries_.push_back(Entry{std::string(key), object});
        index_.try_emplace(std::string(key), entries_.size() - 1);
        return entries_.size() - 1;
    }
    size_t Add(std::string_view key, std::unique_ptr<T> object) { return Add(key, object.release()); }

    void Insert(size_t at, std::string_view key, T* object)
    {
        entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), Entry{std::string(key), object});
        RebuildIndex();
    }

    // Index of the first entry with the key, or -1. A lookup changes nothing: threads may share a
    // list that no one changes.
    int IndexOf(std::string_view key) const
    {
        auto it = index_.find(key);
        return it == index_.end() ? -1 : static_cast<int>(it->second);
    }
    T* Find(std::string_view key) const
    {
        int i = IndexOf(key);
        return i < 0 ? nullptr : entries_[static_cast<size_t>(i)].object;
    }
    bool Contains(std::string_view key) const { return IndexOf(key) >= 0; }

    const std::string& Key(size_t i) const { return entries_[i].key; }
    T* Object(size_t i) const { return entries_[i].object; }
    T* operator[](size_t i) const { return entries_[i].object; }

    // Removes the entry at i, deleting its object when the list owns it.
    void Delete(size_t i)
    {
        if (owns_)
            delete entries_[i].object;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        RebuildIndex();
    }
    // Removes the entry at i and hands its object to the caller.
    T* Extract(size_t i)
    {
        T* o = entries_[i].object;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        RebuildIndex();
        return o;
    }
    void Clear()
    {
        if (owns_)
            for (auto& e : entries_)
                delete e.object;
        entries_.clear();
        index_.clear();
    }

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    void RebuildIndex()
    {
        index_.clear();
        index_.reserve(entries_.size());
        for (size_t i = 0; i < entries_.size(); ++i)
            index_.try_emplace(entries_[i].key, i);
    }

    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t, TNoCaseHash, TNoCaseEqual> index_;
    bool owns_;
};

} // namespace kh
