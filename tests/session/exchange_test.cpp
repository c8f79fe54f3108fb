// Fits in the forms the game and the web pass around: every item survives fit text -> the game's
// fitting file -> ship DNA -> the web interface's JSON -> fit text over the reference fits; a file
// in the game's own layout imports whole; hostile input is refused or reported with why.
#include "bundled_program.h"
#include "formats/fit_exchange.h"
#include "formats/fit_text.h"
#include "formats/setup_file.h"
#include "support/bundled_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

namespace kh {
namespace {

namespace fs = std::filesystem;

// Each test in this suite reads the same const object, loaded on the first call. A test may
// therefore build fits from it but cannot change it for the next one.
const TGameData& D()
{
    return test::BundledProgram();
}

// Binary mode hands the readers the file's bytes with line endings untouched. A file that does not
// open yields an empty string, so a wrong path shows up later as text that is no fit, not here.
std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What a fit holds, item by item: each slot's module and charge, the drones, implants, boosters
// and subsystems.
struct THeld
{
    // Row, slot number, module type, charge type; a charge of 0 means the slot holds none.
    std::vector<std::tuple<int, int, int32_t, int32_t>> slots;
    std::map<int32_t, int> drones;
    std::vector<int32_t> implants, boosters, subsystems;
    // Member by member, so the order of implants, boosters and subsystems counts as well as their
    // presence. The fit's name is not part of it.
    bool operator==(const THeld&) const = default;
};

// Slots are walked row by row, which gives two equal fits the same list. Empty slots are skipped;
// the slot number in the tuple still tells a module in slot 1 from the same one in slot 3.
THeld Held(const TFit& fit)
{
    THeld h;
    for (int row = 0; row < kSlotRows; ++row)
        for (const TSlot& s : fit.Slots()[static_cast<size_t>(row)])
            if (s.Module)
                h.slots.emplace_back(row, s.SlotNr, s.Module->typeID, s.Charge ? s.Charge->typeID : 0);
    // Stacks of one type are summed: 2 and 3 of the same drone compare equal to one stack of 5, so
    // a form may merge or split stacks without failing the comparison.
    for (const TDroneStack& d : fit.Drones())
        h.drones[d.drone->typeID] += d.count;
    for (const TModule* m : fit.Body().implants)
        h.implants.push_back(m->typeID);
    for (const TModule* m : fit.Body().boosters)
        h.boosters.push_back(m->typeID);
    // A subsystem place may be null, unlike the implants and boosters, which are read without a
    // check.
    for (const TModule* m : fit.Body().subsystems)
        if (m)
            h.subsystems.push_back(m->typeID);
    return h;
}

// The one fit a reader made, into a fit of its own; what the reader left out in `report`.
std::unique_ptr<TFit> Apply(const TFitText& read, std::string& report)
{
    // The checks below are EXPECT, since ASSERT returns no value and cannot be used in a function
    // that returns one. After a failure the caller still gets a fit it can dereference.
    auto fit = std::make_unique<TFit>(&D().effects, D().gameRules.get());
    EXPECT_TRUE(read.ok) << read.error;
    EXPECT_TRUE(ApplyFitText(*fit, read, D().ships, D().modules, report));
    return fit;
}

// For readers that can return several fits from one input. When none was read, the failure is
// recorded and an empty fit stands in, so the chain of conversions goes on without a null pointer.
std::unique_ptr<TFit> One(const TFitsRead& read, std::string& report)
{
    EXPECT_TRUE(read.error.empty()) << read.error;
    EXPECT_EQ(read.fits.size(), 1u);
    return read.fits.empty() ? std::make_unique<TFit>(&D().effects, D().gameRules.get()) : Apply(read.fits[0], report);
}

// Each form is written from the fit read out of the form before it, not from the first one.
// Something lost on the way stays lost, and the last comparison catches it even where no report
// mentioned it.
TEST(Exchange, EveryItemSurvivesEveryForm)
{
    const TGameData& d = D();
    const TDogmaData* rules = d.gameRules.get();
    int fits = 0;
    // The iterator does not descend, so the inner folder is listed by itself and no fit is counted
    // twice.
    for (const fs::path& dir :
         {fs::path(KH_FIXTURES_DIR) / "reference", fs::path(KH_FIXTURES_DIR) / "reference" / "further"})
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().extension() != ".eft")
                continue;
            SCOPED_TRACE(entry.path().filename().string());
            std::string report;
            const std::unique_ptr<TFit> text =
                Apply(ReadFitText(ReadAll(entry.path()), d.ships, d.modules, rules), report);
            const std::string name = text->Name();

            const std::string xml = WriteGameXml({text.get()});
            EXPECT_EQ(DetectFitFormat(xml), TFitFormat::GameXml);
            const std::unique_ptr<TFit> fromXml = One(ReadGameXml(xml, d.ships, d.modules, rules), report);
            EXPECT_EQ(report, "") << xml;
            EXPECT_EQ(fromXml->Name(), name);

            // The name travels in the link's text around the DNA, which is why the link is
            // assembled here and the name is given again when the final text is written.
            const std::string dna = WriteShipDna(*fromXml);
            EXPECT_EQ(DetectFitFormat("<url=fitting:" + dna + ">" + name + "</url>"), TFitFormat::Dna);
            const std::unique_ptr<TFit> fromDna =
                Apply(ReadShipDna("<url=fitting:" + dna + ">" + name + "</url>", d.ships, d.modules, rules), report);
            EXPECT_EQ(report, "") << dna;

            const std::string json = WriteEsiJson({fromDna.get()});
            EXPECT_EQ(DetectFitFormat(json), TFitFormat::EsiJson);
            const std::unique_ptr<TFit> fromJson = One(ReadEsiJson(json, d.ships, d.modules, rules), report);
            EXPECT_EQ(report, "") << json;

            const std::unique_ptr<TFit> back =
                Apply(ReadFitText(WriteFitText(*fromJson, name), d.ships, d.modules, rules), report);
            EXPECT_EQ(report, "");
            // Compared with the first fit, not with the neighbouring form, so one check spans all
            // four conversions.
            EXPECT_TRUE(Held(*back) == Held(*text)) << WriteFitText(*back, name);
            ++fits;
        }
    // Keeps the loop from passing on an empty or partly filled folder. Adding or removing a
    // reference fit means changing this number.
    EXPECT_EQ(fits, 64);
}

// A file in the layout the game's fitting manager writes: every fit whole, the hold's ammunition in
// the guns that take it, the subsystems in their places, both drone stacks.
TEST(Exchange, TheGamesOwnFileImportsWhole)
{
    const TGameData& d = D();
    // No format is named here: the reader has to recognise the file by its content.
    const TFitsRead read = ReadFits(ReadAll(fs::path(KH_FIXTURES_DIR) / "exchange" / "game_fittings.xml"), d.ships,
                                    d.modules, d.gameRules.get());
    EXPECT_EQ(read.format, TFitFormat::GameXml);
    ASSERT_TRUE(read.error.empty()) << read.error;
    ASSERT_EQ(read.fits.size(), 3u);
    std::vector<std::unique_ptr<TFit>> fits;
    for (const TFitText& f : read.fits) {
        std::string report;
        fits.push_back(Apply(f, report));
        EXPECT_EQ(report, "") << f.fitName;
    }
    EXPECT_EQ(read.fits[0].fitName, "Dusk Tackle");
    EXPECT_EQ(read.fits[0].setup.Description, "fleet tackle & scout");
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(fits[0]->Slot(kSlotHigh, n).Charge->typeName, "Republic Fleet EMP S");
    EXPECT_EQ(fits[0]->Slot(kSlotRig, 3).Module->typeName, "Small Polycarbon Engine Housing I");
    EXPECT_EQ(Held(*fits[1]).subsystems.size(), 4u);
    EXPECT_EQ(fits[1]->Slot(kSlotHigh, 5).Charge->typeName, "Scourge Heavy Assault Missile");
    // This counts drone types, as stacks are merged by type; the next line looks at the second
    // stack itself.
    EXPECT_EQ(Held(*fits[2]).drones.size(), 2u);
    EXPECT_EQ(fits[2]->Drones()[1].count, 5);
}

// What no fit is, or what a fit cannot hold: refused or reported with why, in a moment.
TEST(Exchange, HostileInputIsRefusedOrReported)
{
    const TGameData& d = D();
    const TDogmaData* rules = d.gameRules.get();
    // Taken after the game data is loaded, so a slow first load does not count against the limit
    // at the end.
    const auto start = std::chrono::steady_clock::now();
    struct TCase
    {
        const char* what;
        std::string input;
        std::string error;    // part of the reason nothing was read (empty: a fit was read)
        std::string reported; // part of what the fit's report says
    };
    std::string many = "587:";
    for (int i = 0; i < 10'000; ++i)
        many += "2046;1:";
    // Each entity is ten of the one before: 10 characters for the first, 100 for the second, and
    // 10 million for the seventh, if a parser expanded them all.
    const std::string laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE f [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY e \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY g \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
        "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\"><!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">]>"
        "<fittings><fitting name=\"&i;\"><shipType value=\"Rifter\"/></fitting></fittings>";
    // A case fills either the error or the report text. Those with an error are refused outright;
    // the others must still give a fit, with the bad item named in its report.
    const std::vector<TCase> cases = {
        {"50 MB of XML", "<fittings>" + std::string(50u << 20, ' ') + "</fittings>", "MiB", ""},
        {"entity expansion", laughs, "not the game's fitting file", ""},
        {"a DNA of 10,000 items", many + ":", "more than 1024 items", ""},
        {"counts below one and too large", "587:2046;-1:2046;0:2046;99999999999:2046;2::", "",
         "not a type ID and a count"},
        {"an unknown type ID", "587:999999999;3:2046;1::", "", "type 999999999 (x3)"},
        {"an unknown ship", "99999999:2046;1::", "is not known", ""},
        {"XML counts and names",
         "<fittings><fitting name=\"x\"><shipType value=\"Rifter\"/>"
         "<hardware flag=\"drone bay\" qty=\"-5\" type=\"Warrior II\"/>"
         "<hardware flag=\"cargo\" qty=\"1e99\" type=\"EMP S\"/>"
         "<hardware flag=\"low slot 0\" type=\"Nothing Of The Kind\"/></fitting></fittings>",
         "", "a count of -5"},
        {"JSON nested without end", std::string(100'000, '[') + std::string(100'000, ']'), "nested deeper", ""},
        {"JSON of wrong kinds", R"({"ship_type_id": 587, "items": [{"type_id": 2046, "quantity": -3, "flag": "LoSlot0"},
            {"type_id": "x"}, {"type_id": 999999999, "flag": "Cargo", "quantity": 2}]})",
         "", "a quantity of -3"},
        {"JSON items that are no list", R"({"ship_type_id": 587, "items": 7})", "not a list", ""},
        {"no fit at all", "hello", "not a fit", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TFitsRead read = ReadFits(c.input, d.ships, d.modules, rules);
        // A refusal can sit on the whole read or on its first fit, so both places are looked at
        // before the case is judged.
        std::string error = read.error;
        if (error.empty() && !read.fits.empty() && !read.fits[0].ok)
            error = read.fits[0].error;
        if (!c.error.empty()) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(error.empty()) << error;
        ASSERT_FALSE(read.fits.empty());
        EXPECT_NE(read.fits[0].Report().find(c.reported), std::string::npos) << read.fits[0].Report();
    }
    // One limit for all the cases together, including building the 50 MB input.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

} // namespace
} // namespace kh
