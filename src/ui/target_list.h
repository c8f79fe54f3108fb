#pragma once

#include "dogma/dogma_applied.h"

#include <QObject>

#include <filesystem>
#include <string>
#include <vector>

namespace kh {

// The targets a player applies damage to: the built-in ones, then the player's own, kept in a file
// of theirs. Every view that offers a target reads this one list and hears when it changes.
class TTargetList final : public QObject
{
    Q_OBJECT

public:
    explicit TTargetList(QObject* parent = nullptr) : QObject(parent) {}

    // Reads the player's own targets from their file (none when it is missing).
    void Load(std::filesystem::path file);
    // The built-in targets, then the player's own.
    const std::vector<TTargetProfile>& All() const { return all_; }
    size_t BuiltInCount() const { return BuiltInTargets().size(); }
    bool IsOwn(size_t index) const { return index >= BuiltInCount() && index < all_.size(); }
    // The index of a target by its name, compared without case; -1 when there is none.
    int Find(std::string_view name) const;

    // Keeps a target of the player's own, in place of `replacing` (one of theirs, by name) or of one
    // of theirs of its name; false with why when its name is empty, has control characters or is a
    // built-in target's, or when the file cannot be written (nothing then changes).
    bool Put(const TTargetProfile& target, std::string_view replacing, std::string* why);
    // Forgets one of the player's own targets; false with why when the file cannot be written.
    bool Remove(std::string_view name, std::string* why);

Q_SIGNALS:
    void changed();

private:
    bool Store(std::vector<TTargetProfile> own, std::string* why);

    std::filesystem::path file_;
    std::vector<TTargetProfile> all_ = BuiltInTargets();
};

} // namespace kh
