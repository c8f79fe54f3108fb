#pragma once

namespace kh {

class TCharacter;

// A browser tab, whose trees and lists depend on the selected character (what the character can
// use, the root's caption). The window rebuilds the page in front when the character changes and
// a page coming to the front when it was built for another.
class TBrowserPage
{
public:
    virtual ~TBrowserPage() = default;
    // Builds what the page shows for the character.
    virtual void ShowFor(const TCharacter* character) = 0;
    // Whether the page shows what it would show for the character.
    virtual bool ShowsFor(const TCharacter* character) const = 0;
};

} // namespace kh
