#include "session/text_styles.h"

#include "common/file_io.h"
#include "common/numbers.h"
#include "common/text.h"

namespace kh {

void TTextStyle::LoadStyles(const std::filesystem::path& file)
{
    auto bytes = ReadFileBytes(file);
    if (!bytes)
        return;
    Clear();
    for (const std::string& line : SplitLines(*bytes)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string name = line.substr(0, eq);
        std::string_view rest = std::string_view(line).substr(eq + 1);
        std::string fields[7];
        for (std::string& f : fields) {
            const size_t hash = rest.find('#');
            if (hash == std::string_view::npos)
                break;
            f = std::string(rest.substr(0, hash));
            rest.remove_prefix(hash + 1);
        }
        TFontDesc font;
        const uint32_t background = static_cast<uint32_t>(StrToInt64Def(fields[0], 16777215));
        font.size = StrToIntDef(fields[1], 8);
        font.colour = static_cast<uint32_t>(StrToInt64Def(fields[2], 0));
        font.bold = fields[3] == "1";
        font.italic = fields[4] == "1";
        font.underline = fields[5] == "1";
        font.strikeOut = fields[6] == "1";
        font.name = std::string(rest);
        AddStyle(name, background, font);
    }
}

void TTextStyle::AddStyle(std::string_view name, uint32_t background, const TFontDesc& font)
{
    auto item = std::make_unique<TStyleItem>();
    item->name = std::string(name);
    item->background = background;
    item->font = font;
    Add(AsciiLowerCase(name), std::move(item));
}

void TTextStyle::EnsureDefaultStyles(const TFontDesc& windowFont)
{
    auto ensure = [&](const char* name, uint32_t background, auto adjust) {
        if (HasStyle(name))
            return;
        TFontDesc f = windowFont;
        adjust(f);
        AddStyle(name, background, f);
    };
    ensure("normal", kClWindow, [](TFontDesc&) {});
    ensure("blocked", 0, [](TFontDesc& f) {
        f.colour = 0x0000FF; // red
        f.bold = true;
    });
    ensure("helper", 16768443, [](TFontDesc&) {});
    ensure("hashelper", 15526655, [](TFontDesc&) {});
    ensure("nobook", 0, [](TFontDesc& f) { f.strikeOut = true; });
}

void TTextStyle::ApplyBackground(std::string_view name, uint32_t& fill) const
{
    const TStyleItem* s = Find(AsciiLowerCase(name));
    if (s && s->background != 0)
        fill = s->background;
}

void TTextStyle::ApplyFont(std::string_view name, TFontDesc& font) const
{
    const TStyleItem* s = Find(AsciiLowerCase(name));
    if (!s)
        return;
    font.size = s->font.size;
    font.colour = s->font.colour;
    font.bold = font.bold || s->font.bold;
    font.italic = font.italic || s->font.italic;
    font.underline = font.underline || s->font.underline;
    font.strikeOut = font.strikeOut || s->font.strikeOut;
}

} // namespace kh
