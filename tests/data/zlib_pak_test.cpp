#include "common/file_io.h"
#include "data/xml_records.h"
#include "data/zlib_pak.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kh {
namespace {

namespace fs = std::filesystem;
const fs::path kExternal = KH_EXTERNAL_DIR;

TEST(Pak, RealStreamsInflateByteIdentical)
{
    struct Case
    {
        const char* packed;
        const char* original;
    } cases[] = {
        {"zlib/git-pack_libeveapi_SkillTree.xml.aspx.zlib", "skilltree/libeveapi_2008-01-16_SkillTree.xml.aspx"},
        {"zlib/git-pack_libeveapi_CharacterSheet.xml.aspx.zlib", "charsheets/libeveapi_CharacterSheet.xml.aspx"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(fs::exists(kExternal / c.packed)) << "missing fixture " << c.packed;
        std::string unpacked = TZLib::Unpack(kExternal / c.packed);
        EXPECT_EQ(unpacked, test::ReadAll(kExternal / c.original)) << c.packed;
    }
}

TEST(Pak, GzipAndDamagedStreamsFailNamingTheFile)
{
    test::TempDir dir;
    std::string good = TZLib::Pack("<a>hello hello hello</a>");
    std::vector<std::pair<std::string, std::string>> bad = {
        {"truncated.pak", good.substr(0, good.size() - 5)},
        {"trailing.pak", good + "junk"},
        {"flipped.pak",
         [&] {
             std::string s = good;
             s[s.size() - 1] ^= 0x55; // the Adler-32 check no longer matches
             return s;
         }()},
        {"empty.pak", ""},
        {"plain.pak", "<a>not packed</a>"},
    };
    const fs::path gzip = kExternal / "zlib/evemon-2006_eve-skills2.xml.gz_GZIP-not-zlib.gz";
    ASSERT_TRUE(fs::exists(gzip)) << "missing fixture " << gzip;
    bad.emplace_back("gzip.pak", test::ReadAll(gzip));
    for (const auto& [name, bytes] : bad) {
        auto path = dir.Write(name, bytes);
        try {
            TZLib::Unpack(path);
            ADD_FAILURE() << name << " unpacked";
        } catch (const EFileError& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(TZLib::Unpack(dir / "missing.pak"), EFileError);
}

TEST(Pak, PackedDocumentReadsLikeThePlainFile)
{
    test::TempDir dir;
    const std::string doc = "<?xml version=\"1.0\"?>\n<ships><type><typeName>Rifter</typeName></type></ships>\n";
    auto plain = dir.Write("ships.xml", doc);
    auto packed = dir.Write("ships.pak", TZLib::Pack(doc));
    EXPECT_EQ(ReadDataFileText(packed), doc);
    EXPECT_EQ(ReadDataFileText(plain), doc);
    TXmlScan a = CollectRecords(ReadDataFileText(plain));
    TXmlScan b = CollectRecords(ReadDataFileText(packed));
    ASSERT_EQ(a.nodes.size(), 1u);
    ASSERT_EQ(b.nodes.size(), 1u);
    EXPECT_EQ(a.nodes[0].path, b.nodes[0].path);
    EXPECT_EQ(a.nodes[0].text, b.nodes[0].text);
}

TEST(Pak, LargeRoundTrip)
{
    std::string big;
    for (int i = 0; i < 200000; ++i)
        big += "<type><typeID>" + std::to_string(i) + "</typeID></type>\n";
    std::string packed = TZLib::Pack(big);
    EXPECT_LT(packed.size(), big.size() / 4);
    EXPECT_EQ(TZLib::UnpackBytes(packed, "big"), big);
}

} // namespace
} // namespace kh
