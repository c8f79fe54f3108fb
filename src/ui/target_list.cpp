/*
 * Holds the built-in targets and the player's own in one vector, built-in ones first, so that an
 * index from BuiltInCount() on means an own target. Load fills it from the file. Put and Remove
 * edit a copy of the own part and pass it to Store, which writes the file before it touches the
 * vector, so a failed write changes nothing. A Load and a Store that succeeds both end with
 * changed().
 */
#include "ui/target_list.h"

#include "common/file_io.h"
#include "common/text.h"

#include <algorithm>

namespace kh {

void TTargetList::Load(std::filesystem::path file)
{
    file_ = std::move(file);
    all_ = BuiltInTargets();
    // Find searches all_ as it grows, so of two entries in the file with one name the first is
    // kept.
    for (TTargetProfile& t : ReadTargetProfiles(ReadFileBytes(file_).value_or(std::string())))
        if (!FindBuiltInTarget(t.name) && Find(t.name) < 0) // a name shadowing another is no target to pick
            all_.push_back(std::move(t));
    Q_EMIT changed();
}

int TTargetList::Find(std::string_view name) const
{
    for (size_t i = 0; i < all_.size(); ++i)
        if (SameText(all_[i].name, name))
            return static_cast<int>(i);
    return -1;
}

bool TTargetList::Put(const TTargetProfile& target, std::string_view replacing, std::string* why)
{
    TTargetProfile t = target;
    t.name = Trim(t.name);
    auto refuse = [&](std::string reason) {
        if (why)
            *why = std::move(reason);
        return false;
    };
    if (t.name.empty())
        return refuse("a target needs a name");
    if (HasControlCharacter(t.name) || t.name.find('=') != std::string::npos)
        return refuse("a target's name cannot hold \"=\" or control characters");
    if (FindBuiltInTarget(t.name))
        return refuse("\"" + t.name + "\" is a built-in target's name");
    const std::vector<TTargetProfile> own(all_.begin() + static_cast<std::ptrdiff_t>(BuiltInCount()), all_.end());
    // The one edited takes its place (by its old name, else by the new); another of the new name
    // goes.
    auto indexOf = [&](std::string_view name) {
        for (size_t i = 0; i < own.size(); ++i)
            if (SameText(own[i].name, name))
                return static_cast<int>(i);
        return -1;
    };
    // With own targets A and B, putting a B in place of A gives keep = 0: the new B takes A's
    // place and the old B is dropped.
    const int keep = indexOf(replacing) >= 0 ? indexOf(replacing) : indexOf(t.name);
    std::vector<TTargetProfile> next;
    for (size_t i = 0; i < own.size(); ++i) {
        if (static_cast<int>(i) == keep)
            next.push_back(t);
        else if (!SameText(own[i].name, t.name))
            next.push_back(own[i]);
    }
    if (keep < 0)
        next.push_back(t);
    return Store(std::move(next), why);
}

bool TTargetList::Remove(std::string_view name, std::string* why)
{
    std::vector<TTargetProfile> own(all_.begin() + static_cast<std::ptrdiff_t>(BuiltInCount()), all_.end());
    // A name that matches none still goes through Store, so the file is written and changed()
    // sent.
    std::erase_if(own, [&](const TTargetProfile& o) { return SameText(o.name, name); });
    return Store(std::move(own), why);
}

bool TTargetList::Store(std::vector<TTargetProfile> own, std::string* why)
{
    // Kept for the next run in the player's file (without one, for this run).
    if (!file_.empty() && !WriteFileAtomic(file_, WriteTargetProfiles(own), why))
        return false;
    // References into All() end here.
    all_ = BuiltInTargets();
    all_.insert(all_.end(), own.begin(), own.end());
    Q_EMIT changed();
    return true;
}

} // namespace kh
