#include "data/xml_records.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace kh {
namespace {

// One record as "key|path|name|text|attr,attr".
std::string Show(const TElementNode& n)
{
    std::string s;
    for (std::string_view part : {n.Key(), n.path, n.name, n.text}) {
        s += part;
        s += "|";
    }
    for (size_t i = 0; i < n.attributes.size(); ++i) {
        s += i ? "," : "";
        s += n.attributes[i];
    }
    return s;
}

std::vector<std::string> Records(std::string_view xml)
{
    TXmlScan scan = CollectRecords(xml);
    EXPECT_TRUE(scan.ok) << scan.error;
    std::vector<std::string> out;
    for (const auto& n : scan.nodes)
        out.push_back(Show(n));
    return out;
}

using Lines = std::vector<std::string>;

TEST(XmlRecords, PathRuleAndAttributeRecords)
{
    EXPECT_EQ(Records("<a x=\"1\"><b>t</b></a>"), (Lines{"||a||x=1", "a\\b\\|a\\b\\|b|t|"}));
    EXPECT_EQ(Records("<set><slot type=\"hi\" nr='2'/></set>"), (Lines{"set\\|set\\|slot||type=hi,nr=2"}));
    EXPECT_EQ(Records("<ships><type><typeName>Rifter</typeName></type></ships>"),
              Lines{"ships\\type\\typeName\\|ships\\type\\typeName\\|typeName|Rifter|"});
}

TEST(XmlRecords, NormalisesCharacterData)
{
    EXPECT_EQ(Records("<a><b>   </b><c>  two   words\t\r\n </c><d/></a>"), Lines{"a\\c\\|a\\c\\|c|two words|"});
    // Pieces split at references and line ends make one run before it is normalised.
    EXPECT_EQ(Records("<a>Tom &amp;\n   Jerry&#33; &lt;3</a>"), Lines{"a\\|a\\|a|Tom & Jerry! <3|"});
    // A CDATA section is its own run, normalised too.
    EXPECT_EQ(Records("<a>x <![CDATA[ y   <z> ]]> w</a>"), (Lines{"a\\|a\\|a|x|", "a\\|a\\|a|y <z>|", "a\\|a\\|a|w|"}));
}

TEST(XmlRecords, CommentsAndTheNameOfTheLastTag)
{
    EXPECT_EQ(Records("<ships><!--  Frigates  --><type/></ships>"), Lines{"comment|ships\\|ships|Frigates|"});
    // Text and comments after an end tag carry the name of that end tag.
    EXPECT_EQ(Records("<!-- head --><a><b>x</b>tail<!-- c --></a>"),
              (Lines{"comment|||head|", "a\\b\\|a\\b\\|b|x|", "a\\|a\\|b|tail|", "comment|a\\|b|c|"}));
}

TEST(XmlRecords, TextEncodings)
{
    const std::string eAcute = "\xC3\xA9";
    // UTF-8, declared or not, reaches the reader unchanged; no character becomes 191.
    EXPECT_EQ(Records("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>caf\xC3\xA9 \xE2\x82\xAC</a>"),
              Lines{"a\\|a\\|a|caf" + eAcute + " \xE2\x82\xAC|"});
    EXPECT_EQ(Records("<a>caf\xC3\xA9</a>"), Lines{"a\\|a\\|a|caf" + eAcute + "|"});
    // Declared 8-bit encodings are decoded.
    EXPECT_EQ(Records("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a>caf\xE9</a>"),
              Lines{"a\\|a\\|a|caf" + eAcute + "|"});
    EXPECT_EQ(Records("<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\x80 \x93q\x94</a>"),
              Lines{"a\\|a\\|a|\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D|"});
    EXPECT_EQ(Records("<?xml version=\"1.0\" encoding=\"windows-1250\"?><a>\x8A</a>"), Lines{"a\\|a\\|a|\xC5\xA0|"});
    // An undeclared document that is not UTF-8 is read as ISO-8859-1.
    EXPECT_EQ(Records("<a n=\"\xE9\">caf\xE9</a>"), (Lines{"||a||n=" + eAcute, "a\\|a\\|a|caf" + eAcute + "|"}));
}

TEST(XmlRecords, DeclarationAfterLeadingComments)
{
    // Set-up files start with a comment and then declare ISO-8859-1.
    const std::string doc = "<!-- Keelhaven setup -->\r\n<!-- second -->\r\n"
                            "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"
                            "<setup><shipName>R\xE9ve</shipName></setup>";
    EXPECT_EQ(Records(doc), (Lines{"comment|||Keelhaven setup|", "comment|||second|",
                                   "setup\\shipName\\|setup\\shipName\\|shipName|R\xC3\xA9ve|"}));
}

TEST(XmlRecords, DamagedDocumentsKeepTheRecordsBeforeTheFault)
{
    TXmlScan mismatched = CollectRecords("<a><b>1</b><c k=\"v\">2</a><d>3</d>");
    EXPECT_FALSE(mismatched.ok);
    EXPECT_NE(mismatched.error.find("line 1"), std::string::npos) << mismatched.error;
    ASSERT_GE(mismatched.nodes.size(), 2u);
    EXPECT_EQ(Show(mismatched.nodes[0]), "a\\b\\|a\\b\\|b|1|");
    EXPECT_EQ(Show(mismatched.nodes[1]), "a\\|a\\|c||k=v");
    for (const auto& n : mismatched.nodes)
        EXPECT_NE(n.text, std::string_view("3"));

    for (std::string_view truncated : {"<a><b>1</b><c>2", "<a><b>1</b><c", "<a><b>1</b><!-- x", ""}) {
        TXmlScan scan = CollectRecords(truncated);
        EXPECT_FALSE(scan.ok) << truncated;
        if (truncated.size() > 2) {
            ASSERT_FALSE(scan.nodes.empty()) << truncated;
            EXPECT_EQ(Show(scan.nodes[0]), "a\\b\\|a\\b\\|b|1|");
        }
    }
    EXPECT_FALSE(CollectRecords("<a>\xFF\xFE\x00</a>").ok);
    EXPECT_FALSE(CollectRecords("<?xml version=\"1.0\" encoding=\"shift_jis\"?><a/>").ok);
}

TEST(XmlRecords, RefusesEntityBombsAndExternalEntities)
{
    std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY l0 \"lollollollollollollollollollol\">";
    for (int i = 1; i <= 9; ++i)
        bomb += "<!ENTITY l" + std::to_string(i) + " \"" + [&] {
            std::string r;
            for (int k = 0; k < 10; ++k)
                r += "&l" + std::to_string(i - 1) + ";";
            return r;
        }() + "\">";
    bomb += "]><l>&l9;</l>";
    TXmlScan scan = CollectRecords(bomb);
    EXPECT_FALSE(scan.ok);
    for (const auto& n : scan.nodes)
        EXPECT_LT(n.text.size(), 64u * 1024 * 1024);

    test::TempDir dir;
    auto secret = dir.Write("secret.txt", "top secret");
    TXmlScan ext =
        CollectRecords("<!DOCTYPE a [<!ENTITY x SYSTEM \"file://" + secret.string() + "\">]><a>before &x; after</a>");
    for (const auto& n : ext.nodes)
        EXPECT_EQ(n.text.find("secret"), std::string_view::npos) << n.text;
}

class Collecting : public TXmlProcessor
{
public:
    std::vector<std::string> seen;

protected:
    void Interpret(const TNodeList& nodes) override
    {
        seen.clear();
        for (const auto& n : nodes)
            seen.push_back(Show(n));
    }
};

TEST(XmlProcessor, ReadsFromFileOrText)
{
    test::TempDir dir;
    Collecting reader;
    EXPECT_EQ(reader.ReadFromFile(dir / "missing.xml"), kResultFileMissing);
    EXPECT_TRUE(reader.seen.empty());
    EXPECT_EQ(reader.ReadFromFile(dir.Write("m.xml", "<m><version>3</version></m>")), kResultOk);
    ASSERT_EQ(reader.seen.size(), 1u);
    EXPECT_EQ(reader.seen[0], "m\\version\\|m\\version\\|version|3|");
    EXPECT_EQ(reader.ReadFromText("<m><a>1</a><b>"), kResultOk);
    EXPECT_FALSE(reader.LastError().empty());
    EXPECT_EQ(reader.seen.size(), 1u);
}

} // namespace
} // namespace kh
