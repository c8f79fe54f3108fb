/*
 * Loads a small style file, then checks the parsed fields, the defaults added around them, and how
 * a style changes a fill colour and a font. These steps share one TTextStyle, so the later checks
 * rely on the styles loaded first.
 */
#include "session/text_styles.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace kh {
namespace {

TEST(TextStyles, FileDefaultsAndApplying)
{
    test::TempDir dir;
    auto file = dir.Write("styles.dat", "Helper=12345#10#255#1#0#1#0#Arial Narrow\nplain=42\nempty=0#9#0#0#1#0#1#\n");
    TTextStyle styles;
    styles.LoadStyles(file);
    ASSERT_TRUE(styles.HasStyle("helper"));
    const TStyleItem* h = styles.Find("helper");
    EXPECT_EQ(h->name, "Helper");
    EXPECT_EQ(h->background, 12345u);
    EXPECT_EQ(h->font.size, 10);
    EXPECT_EQ(h->font.colour, 255u);
    EXPECT_TRUE(h->font.bold);
    EXPECT_TRUE(h->font.underline);
    EXPECT_EQ(h->font.name, "Arial Narrow");
    // A value with no # in it becomes the font name, so 42 is not read as the background, which is
    // 16777215 here.
    const TStyleItem* p = styles.Find("plain");
    EXPECT_EQ(p->background, 16777215u);
    EXPECT_EQ(p->font.size, 8);
    EXPECT_EQ(p->font.name, "42");

    TFontDesc window;
    window.name = "Sans";
    styles.EnsureDefaultStyles(window);
    EXPECT_EQ(styles.Find("helper")->background, 12345u); // the file's stays
    EXPECT_EQ(styles.Find("hashelper")->background, 15526655u);
    EXPECT_TRUE(styles.Find("blocked")->font.bold);
    EXPECT_TRUE(styles.Find("nobook")->font.strikeOut);

    uint32_t fill = 7;
    styles.ApplyBackground("EMPTY", fill); // a background of 0 leaves the fill alone
    EXPECT_EQ(fill, 7u);
    styles.ApplyBackground("unknown", fill);
    EXPECT_EQ(fill, 7u);
    styles.ApplyBackground("Helper", fill);
    EXPECT_EQ(fill, 12345u);
    TFontDesc f;
    f.name = "Mono";
    f.italic = true;
    styles.ApplyFont("helper", f);
    // Applying keeps the target's font name, and italic stays set although the helper style has it
    // off.
    EXPECT_EQ(f.name, "Mono");
    EXPECT_EQ(f.size, 10);
    EXPECT_TRUE(f.italic && f.bold && f.underline);

    TTextStyle untouched;
    untouched.AddStyle("x", 1, window);
    // Loading a missing file keeps the styles already added.
    untouched.LoadStyles(dir / "missing.dat");
    EXPECT_TRUE(untouched.HasStyle("X"));
}

} // namespace
} // namespace kh
