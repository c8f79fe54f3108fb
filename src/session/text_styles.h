#pragma once

#include "common/keyed_list.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kh {

// A font as the styles describe it; the views turn it into their toolkit's font.
struct TFontDesc
{
    std::string name;
    int size = 8;
    uint32_t colour = 0;
    bool bold = false, italic = false, underline = false, strikeOut = false;
};

// Colour values: red + 256 x green + 65536 x blue. The window colour of the system is this
// platform-independent marker, which the views resolve.
inline constexpr uint32_t kClWindow = 0xFF000005;

struct TStyleItem
{
    std::string name;
    uint32_t background = 0; // 0 leaves the background unchanged
    TFontDesc font;
};

// Named text styles read from styles.dat.
class TTextStyle : public TKeyedList<TStyleItem>
{
public:
    // Replaces all styles by those of the file; a missing file changes nothing.
    void LoadStyles(const std::filesystem::path& file);
    void AddStyle(std::string_view name, uint32_t background, const TFontDesc& font);
    bool HasStyle(std::string_view name) const { return Contains(AsciiLowerCase(name)); }
    // The defaults for every style the file did not define, from the window's font.
    void EnsureDefaultStyles(const TFontDesc& windowFont);

    // Sets the fill colour when the style exists and has a background.
    void ApplyBackground(std::string_view name, uint32_t& fill) const;
    // Sets size and colour and adds the style's flags; the font name stays.
    void ApplyFont(std::string_view name, TFontDesc& font) const;
};

} // namespace kh
