#include "data/skills.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nettle/arcfour.h>
#include <nettle/base64.h>
#include <nettle/sha1.h>

namespace kh {
namespace {

// Encrypts as the game's tools did: RC4 keyed with SHA-1 of the passphrase, then Base64.
std::string Encrypt(const std::string& plain, const std::string& passphrase)
{
    uint8_t key[SHA1_DIGEST_SIZE];
    sha1_ctx sha;
    sha1_init(&sha);
    sha1_update(&sha, passphrase.size(), reinterpret_cast<const uint8_t*>(passphrase.data()));
    sha1_digest(&sha, sizeof key, key);
    arcfour_ctx rc4;
    arcfour_set_key(&rc4, sizeof key, key);
    std::string cipher(plain.size(), '\0');
    arcfour_crypt(&rc4, plain.size(), reinterpret_cast<uint8_t*>(cipher.data()),
                  reinterpret_cast<const uint8_t*>(plain.data()));
    std::string out(BASE64_ENCODE_RAW_LENGTH(cipher.size()), '\0');
    base64_encode_raw(out.data(), cipher.size(), reinterpret_cast<const uint8_t*>(cipher.data()));
    // Wrap lines as files of this kind do.
    std::string wrapped;
    for (size_t i = 0; i < out.size(); i += 76)
        wrapped += out.substr(i, 76) + "\r\n";
    return wrapped;
}

std::string Line(std::initializer_list<const char*> cols)
{
    std::string s;
    for (const char* c : cols) {
        if (!s.empty())
            s += '\t';
        s += c;
    }
    return s;
}

TEST(Skills, XmlReaderRules)
{
    TBaseSkillSet set;
    const char* xml = R"(<skills><version>5</version>
      <skillCategory><skillCategoryName>Gunnery</skillCategoryName>
        <skill><skillName>Gunnery</skillName><typeID>3300</typeID><rank>x</rank>
          <primaryAttribute> Perception </primaryAttribute><secondaryAttribute>luck</secondaryAttribute>
          <description>Turrets.</description>
          <bonus><turretSpeeBonus>-2</turretSpeeBonus></bonus></skill>
        <skill><skillName>Rapid Firing</skillName><typeID>y</typeID>
          <requiredSkills>
            <requiredSkill1>Gunnery</requiredSkill1><requiredSkill1Level>2</requiredSkill1Level>
            <requiredSkill2>Gunnery</requiredSkill2><requiredSkill2Level>0</requiredSkill2Level>
            <requiredSkill3Level>4</requiredSkill3Level>
            <requiredSkill4>Gunnery</requiredSkill4><requiredSkill4Level> </requiredSkill4Level>
          </requiredSkills></skill>
        <skill><skillName>gunnery</skillName></skill>
      </skillCategory></skills>)";
    EXPECT_EQ(set.LoadXmlText(xml), kResultOk);
    EXPECT_EQ(set.version, 5);
    ASSERT_EQ(set.Count(), 3u); // the duplicate is kept
    const TBaseSkill* g = set.FindSkill("GUNNERY");
    EXPECT_EQ(g, set.Object(0));
    EXPECT_EQ(g->category, "Gunnery");
    EXPECT_EQ(g->rank, 65535);
    EXPECT_EQ(g->typeID, 3300);
    EXPECT_EQ(g->primaryAttribute, TAttributeKind::perception);
    EXPECT_EQ(g->secondaryAttribute, TAttributeKind::none);
    EXPECT_EQ(g->bonuses, std::vector<std::string>{"turretSpeeBonus=-2"});
    const TBaseSkill* rf = set.FindSkill("Rapid Firing");
    EXPECT_EQ(rf->typeID, -1);
    ASSERT_EQ(rf->requiredSkills.size(), 1u);
    EXPECT_EQ(rf->requiredSkills[0].line, "Gunnery=2");
    EXPECT_EQ(rf->requiredSkills[0].skill, g);
    EXPECT_EQ(set.NameOfTypeID(3300), "Gunnery");
    EXPECT_EQ(set.NameOfTypeID(1), "");
}

TEST(Skills, UnknownPrerequisiteIs404)
{
    TBaseSkillSet set;
    EXPECT_EQ(set.LoadXmlText("<s><skillCategory><skill><skillName>A</skillName><requiredSkills>"
                              "<requiredSkill1>Nope</requiredSkill1><requiredSkill1Level>1</requiredSkill1Level>"
                              "</requiredSkills></skill></skillCategory></s>"),
              kResultUnknownPrerequisite);
    EXPECT_EQ(set.LastError(), "skillTree integrity error: Nope=1");
}

TEST(Skills, BonusTableWritesEachPairOnce)
{
    TBaseSkillSet set;
    set.LoadXmlText("<s><skillCategory><skill><skillName>A</skillName><description>d</description>"
                    "<bonus><x>1</x><x>2</x><y>3</y></bonus></skill></skillCategory></s>");
    EXPECT_EQ(set.BonusTable(), "A\tx\t1\td\nA\ty\t3\td\n");
}

TEST(Skills, EncryptedList)
{
    test::TempDir dir;
    const std::string pass(kDefaultSkillListPassphrase);
    ASSERT_EQ(pass.size(), 56u);
    const std::string plain =
        "#:VERSION=7\r\n; a comment\r\n\"quoted comment\r\n\r\n" +
        Line({"Gunnery", "1", "", "Turrets", "Gunnery", "1", "perception", "willpower", "", "", "", "", "", "0"}) +
        "\r\n" +
        Line({"Rapid Firing", "2", "", "Faster", "Gunnery", "2", "Perception", "willpower", "GUNNERY", " 2 ", "", "",
              "", "", "a,b,c\t"}) +
        "\r\n";
    auto file = dir.Write("skills.bfs.txt", Encrypt(plain, pass));
    TBaseSkillSet set;
    EXPECT_EQ(set.Load(file, pass), kResultOk);
    EXPECT_EQ(set.version, 7);
    ASSERT_EQ(set.Count(), 2u);
    const TBaseSkill* rf = set.FindSkill("rapid firing");
    EXPECT_EQ(rf->name, "rapid firing");
    EXPECT_EQ(rf->shortID, 2);
    EXPECT_EQ(rf->category, "gunnery");
    EXPECT_EQ(rf->joinedItems, "a, b, c");
    EXPECT_EQ(rf->typeID, 0);
    ASSERT_EQ(rf->requiredSkills.size(), 1u);
    EXPECT_EQ(rf->requiredSkills[0].line, "gunnery=2");
    EXPECT_EQ(rf->requiredSkills[0].skill, set.Object(0));
    EXPECT_EQ(set.Object(0)->joinedItems, "");

    // The wrong passphrase gives garbage, never a crash.
    TBaseSkillSet wrong;
    try {
        wrong.Load(file, "not the passphrase");
    } catch (const ESkillListError&) {
    }
}

TEST(Skills, EncryptedListDuplicateAndFormatErrors)
{
    test::TempDir dir;
    const std::string pass(kDefaultSkillListPassphrase);
    // Lines are trimmed, so the last column must hold something.
    const std::string a = Line({"A", "1", "", "", "c", "1", "memory", "charisma", "", "", "", "", "", "0"});
    const std::string b = Line({"B", "2", "", "", "c", "1", "memory", "charisma", "", "", "", "", "", "0"});
    TBaseSkillSet dup;
    EXPECT_EQ(dup.Load(dir.Write("d.bfs", Encrypt(a + "\n" + a + "\n" + b + "\n", pass)), pass), kResultDuplicateSkill);
    EXPECT_EQ(dup.Count(), 1u); // loading stops at the duplicate

    TBaseSkillSet shortLine;
    try {
        shortLine.Load(dir.Write("s.bfs", Encrypt(a + "\nB\t2\t\n", pass)), pass);
        ADD_FAILURE() << "no error";
    } catch (const ESkillListError& e) {
        EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
    }
    EXPECT_EQ(shortLine.Count(), 1u);

    TBaseSkillSet badRank;
    const std::string bad = Line({"C", "3", "", "", "c", "high", "memory", "charisma", "", "", "", "", "", "0"});
    EXPECT_THROW(badRank.Load(dir.Write("r.bfs", Encrypt(bad, pass)), pass), ESkillListError);
    EXPECT_THROW(TSecure(pass).DecryptText("not base64 at all!"), ESkillListError);
    EXPECT_EQ(TSecure(pass).DecryptText(""), "");
    EXPECT_EQ(TBaseSkillSet().Load(dir / "missing.bfs", pass), kResultFileMissing);
}

TEST(Skills, AttributeKinds)
{
    EXPECT_EQ(AttributeKindFromText(" Perception "), TAttributeKind::perception);
    EXPECT_EQ(AttributeKindFromText("CHARISMA"), TAttributeKind::charisma);
    EXPECT_EQ(AttributeKindFromText(""), TAttributeKind::none);
    EXPECT_EQ(static_cast<int>(TAttributeKind::memory), 3);
}

TEST(Skills, RealSkillTreeIsWrongFormatButHarmless)
{
    auto p = std::filesystem::path(KH_EXTERNAL_DIR) / "skilltree" / "libeveapi_2008-01-16_SkillTree.xml.aspx";
    ASSERT_TRUE(std::filesystem::exists(p)) << "missing fixture " << p;
    TBaseSkillSet set;
    EXPECT_EQ(set.Load(p), kResultOk);
}

} // namespace
} // namespace kh
