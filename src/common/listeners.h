#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace kh {

// The listeners of one kind of event. Each listener gets every event, in the order they were
// added; a listener may add or remove listeners while it is told.
template <class Event> class TListeners
{
public:
    using TListener = std::function<void(const Event&)>;

    // Returns the handle that removes the listener again.
    int Add(TListener listener)
    {
        listeners_.emplace_back(++lastId_, std::move(listener));
        return lastId_;
    }
    void Remove(int id)
    {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    size_t Count() const { return listeners_.size(); }

    void Notify(const Event& event) const
    {
        // A copy: listeners added or removed now take effect from the next event.
        const auto current = listeners_;
        for (const auto& [id, listener] : current)
            listener(event);
    }

private:
    std::vector<std::pair<int, TListener>> listeners_;
    int lastId_ = 0;
};

} // namespace kh
