/*
 * Translates item names from before the game's renames into today's, by exact table look-up or by
 * guessing. The table is built once, on first use, by spelling out short lists of families, sizes
 * and grades into full pairs of names, and stays unchanged from then on. RenamedItem searches it
 * by lower-case name and ItemRenames hands out all its pairs. RenamedVariants does not use the
 * table but composes candidate names from the family lists and the naming pattern, so its results
 * may name nothing and have to be looked up. Returned views point into the table and stay valid
 * until the program ends.
 */
#include "common/text.h"
#include "formats/fit_text.h"

#include <algorithm>
#include <array>
#include <string>

namespace kh {

namespace {

// Items the game has renamed since fits were first passed around as text: the shield and armor
// resistance modules (2019: "Thermic" became "Thermal", the fields and plates took the names of
// what they are), the remote repair and transfer modules and the microwarpdrives (2013: sizes
// 1/10/100 MN became 5/50/500 MN). Each family is listed once and holds for its Tech I and Tech II
// items.
struct TFamily
{
    // How much of a name these two hold depends on the list: a family leaves out the Tech suffix,
    // a rig family the size as well, an implant set is just the word between grade and piece, and
    // a single is the complete name.
    std::string_view oldName;
    std::string_view newName;
};
// The array's size is deduced, and both the table and its reserve follow it, so a new family needs
// only its row here. Both spellings, "Thermic" and "Thermal", are listed as old names for the same
// new one, since a text may hold either.
constexpr std::array kFamilies = {
    // Shield hardeners and amplifiers.
    TFamily{"Adaptive Invulnerability Field", "Multispectrum Shield Hardener"},
    TFamily{"EM Ward Field", "EM Shield Hardener"},
    TFamily{"Thermic Dissipation Field", "Thermal Shield Hardener"},
    TFamily{"Thermal Dissipation Field", "Thermal Shield Hardener"},
    TFamily{"Kinetic Deflection Field", "Kinetic Shield Hardener"},
    TFamily{"Explosive Deflection Field", "Explosive Shield Hardener"},
    TFamily{"EM Ward Amplifier", "EM Shield Amplifier"},
    TFamily{"Thermic Dissipation Amplifier", "Thermal Shield Amplifier"},
    TFamily{"Thermal Dissipation Amplifier", "Thermal Shield Amplifier"},
    TFamily{"Kinetic Deflection Amplifier", "Kinetic Shield Amplifier"},
    TFamily{"Explosive Deflection Amplifier", "Explosive Shield Amplifier"},
    // Armor hardeners, plates and membranes.
    TFamily{"Armor EM Hardener", "EM Armor Hardener"},
    TFamily{"Armor Thermic Hardener", "Thermal Armor Hardener"},
    TFamily{"Armor Thermal Hardener", "Thermal Armor Hardener"},
    TFamily{"Armor Kinetic Hardener", "Kinetic Armor Hardener"},
    TFamily{"Armor Explosive Hardener", "Explosive Armor Hardener"},
    TFamily{"Adaptive Nano Plating", "Multispectrum Coating"},
    TFamily{"EM Plating", "EM Coating"},
    TFamily{"Thermic Plating", "Thermal Coating"},
    TFamily{"Thermal Plating", "Thermal Coating"},
    TFamily{"Kinetic Plating", "Kinetic Coating"},
    TFamily{"Explosive Plating", "Explosive Coating"},
    TFamily{"Layered Plating", "Layered Coating"},
    TFamily{"Energized Adaptive Nano Membrane", "Multispectrum Energized Membrane"},
    TFamily{"Energized EM Membrane", "EM Energized Membrane"},
    TFamily{"Energized Thermic Membrane", "Thermal Energized Membrane"},
    TFamily{"Energized Thermal Membrane", "Thermal Energized Membrane"},
    TFamily{"Energized Kinetic Membrane", "Kinetic Energized Membrane"},
    TFamily{"Energized Explosive Membrane", "Explosive Energized Membrane"},
    TFamily{"Energized Layered Membrane", "Layered Energized Membrane"},
    // Repair and transfer modules.
    TFamily{"Small Hull Repair System", "Small Hull Repairer"},
    TFamily{"Medium Hull Repair System", "Medium Hull Repairer"},
    TFamily{"Large Hull Repair System", "Large Hull Repairer"},
    TFamily{"Small Remote Armor Repair System", "Small Remote Armor Repairer"},
    TFamily{"Medium Remote Armor Repair System", "Medium Remote Armor Repairer"},
    TFamily{"Large Remote Armor Repair System", "Large Remote Armor Repairer"},
    TFamily{"Small Remote Hull Repair System", "Small Remote Hull Repairer"},
    TFamily{"Medium Remote Hull Repair System", "Medium Remote Hull Repairer"},
    TFamily{"Large Remote Hull Repair System", "Large Remote Hull Repairer"},
    TFamily{"Small Shield Transporter", "Small Remote Shield Booster"},
    TFamily{"Medium Shield Transporter", "Medium Remote Shield Booster"},
    TFamily{"Large Shield Transporter", "Large Remote Shield Booster"},
    TFamily{"Small Energy Transfer Array", "Small Remote Capacitor Transmitter"},
    TFamily{"Medium Energy Transfer Array", "Medium Remote Capacitor Transmitter"},
    TFamily{"Large Energy Transfer Array", "Large Remote Capacitor Transmitter"},
    TFamily{"Tracking Link", "Remote Tracking Computer"},
    // Microwarpdrives.
    TFamily{"1MN Microwarpdrive", "5MN Microwarpdrive"},
    TFamily{"10MN Microwarpdrive", "50MN Microwarpdrive"},
    TFamily{"100MN Microwarpdrive", "500MN Microwarpdrive"},
};

// Rig families of the 2019 resistance renames, in each of the four rig sizes.
constexpr std::array kRigFamilies = {
    TFamily{"Anti-EM Screen Reinforcer", "EM Shield Reinforcer"},
    TFamily{"Anti-Thermal Screen Reinforcer", "Thermal Shield Reinforcer"},
    TFamily{"Anti-Thermic Screen Reinforcer", "Thermal Shield Reinforcer"},
    TFamily{"Anti-Kinetic Screen Reinforcer", "Kinetic Shield Reinforcer"},
    TFamily{"Anti-Explosive Screen Reinforcer", "Explosive Shield Reinforcer"},
    TFamily{"Anti-EM Pump", "EM Armor Reinforcer"},
    TFamily{"Anti-Thermal Pump", "Thermal Armor Reinforcer"},
    TFamily{"Anti-Thermic Pump", "Thermal Armor Reinforcer"},
    TFamily{"Anti-Kinetic Pump", "Kinetic Armor Reinforcer"},
    TFamily{"Anti-Explosive Pump", "Explosive Armor Reinforcer"},
};
// The space at the end is part of each size, because the names are joined without a separator.
constexpr std::array<std::string_view, 4> kRigSizes = {"Small ", "Medium ", "Large ", "Capital "};

// Plates of the tiericide, in every thickness.
constexpr std::array<std::string_view, 5> kPlateSizes = {"100mm", "200mm", "400mm", "800mm", "1600mm"};

// Implant sets the game renamed (the Slave set is today's Amulet set), in every grade and piece.
constexpr std::array kImplantSets = {TFamily{"Slave", "Amulet"}};
// As with the rig sizes, the spaces belong to the parts: a grade ends with one and a piece begins
// with one, so only the set's name goes between them.
constexpr std::array<std::string_view, 3> kImplantGrades = {"Low-grade ", "Mid-grade ", "High-grade "};
// With the three grades these give 18 names for each set.
constexpr std::array<std::string_view, 6> kImplantPieces = {" Alpha", " Beta",    " Gamma",
                                                            " Delta", " Epsilon", " Omega"};

// The words the tiericide put between a named module's maker and what it is.
constexpr std::array<std::string_view, 4> kMetaWords = {"Compact", "Enduring", "Restrained", "Scoped"};

// The named (meta) modules the tiericide of 2014-2016 renamed, one item each: Compact, Enduring,
// Restrained and Scoped took the place of the old makers' names.
constexpr std::array kSingles = {
    TFamily{"F-90 Positional Sensor Subroutines", "F-90 Compact Sensor Booster"},
    TFamily{"Alumel-Wired Sensor Augmentation", "Alumel-Wired Enduring Sensor Booster"},
    TFamily{"Internal Force Field Array I", "IFFA Compact Damage Control"},
    TFamily{"J5 Prototype Warp Disruptor I", "J5 Enduring Warp Disruptor"},
    TFamily{"Faint Warp Disruptor I", "Faint Scoped Warp Disruptor"},
    TFamily{"J5b Phased Prototype Warp Scrambler I", "J5b Enduring Warp Scrambler"},
    TFamily{"Initiated Harmonic Warp Scrambler I", "Initiated Compact Warp Scrambler"},
    TFamily{"Faint Epsilon Warp Scrambler I", "Faint Epsilon Scoped Warp Scrambler"},
    TFamily{"X5 Prototype Engine Enervator", "X5 Enduring Stasis Webifier"},
    TFamily{"Fleeting Propulsion Inhibitor I", "Fleeting Compact Stasis Webifier"},
    // (The items keep their type numbers through a rename: fits that give both tell the old name's
    // item of today.)
    TFamily{"Limited 1MN Microwarpdrive I", "5MN Y-T8 Compact Microwarpdrive"},
    TFamily{"Experimental 1MN Microwarpdrive I", "5MN Cold-Gas Enduring Microwarpdrive"},
    TFamily{"Limited 10MN Microwarpdrive I", "50MN Y-T8 Compact Microwarpdrive"},
    TFamily{"Experimental 10MN Microwarpdrive I", "50MN Cold-Gas Enduring Microwarpdrive"},
    TFamily{"Experimental 10MN Afterburner I", "10MN Monopropellant Enduring Afterburner"},
    TFamily{"Eutectic Capacitor Charge Array", "Eutectic Compact Cap Recharger"},
    TFamily{"Limited Adaptive Invulnerability Field I", "Compact Multispectrum Shield Hardener"},
    TFamily{"Limited 'Anointed' EM Ward Field", "Compact EM Shield Hardener"},
    TFamily{"Limited Thermic Dissipation Field I", "Compact Thermal Shield Hardener"},
    TFamily{"Limited Kinetic Deflection Field I", "Compact Kinetic Shield Hardener"},
    TFamily{"Limited Explosive Deflection Field I", "Compact Explosive Shield Hardener"},
    TFamily{"Prototype Armor EM Hardener I", "Prototype Compact EM Armor Hardener I"},
    TFamily{"Prototype Armor Thermic Hardener I", "Prototype Compact Thermal Armor Hardener I"},
    TFamily{"Prototype Armor Kinetic Hardener I", "Prototype Compact Kinetic Armor Hardener I"},
    TFamily{"Prototype Armor Explosive Hardener I", "Prototype Compact Explosive Armor Hardener I"},
    TFamily{"Small 'Regard' Remote Capacitor Transmitter", "Small Inductive Compact Remote Capacitor Transmitter"},
    TFamily{"Medium 'Regard' Remote Capacitor Transmitter", "Medium Inductive Compact Remote Capacitor Transmitter"},
    TFamily{"Large 'Regard' Remote Capacitor Transmitter", "Large Inductive Compact Remote Capacitor Transmitter"},
    TFamily{"Small 'Regard' Power Projector", "Small Inductive Compact Remote Capacitor Transmitter"},
    TFamily{"Medium 'Regard' Power Projector", "Medium Inductive Compact Remote Capacitor Transmitter"},
    TFamily{"Large 'Regard' Power Projector", "Large Inductive Compact Remote Capacitor Transmitter"},
    TFamily{"Phased Weapon Navigation Array Generation Extron", "Phased Scoped Target Painter"},
    TFamily{"1MN Y-S8 Hydrocarbon I Afterburners", "1MN Y-S8 Compact Afterburner"},
    TFamily{"1MN Monopropellant I Hydrazine Boosters", "1MN Monopropellant Enduring Afterburner"},
    TFamily{"Small Azeotropic Ward Salubrity I", "Small Azeotropic Restrained Shield Extender"},
    TFamily{"Medium Azeotropic Ward Salubrity I", "Medium Azeotropic Restrained Shield Extender"},
    TFamily{"Large Azeotropic Ward Salubrity I", "Large Azeotropic Restrained Shield Extender"},
    TFamily{"Small F-S9 Regolith Shield Induction", "Small F-S9 Regolith Compact Shield Extender"},
    TFamily{"Medium F-S9 Regolith Shield Induction", "Medium F-S9 Regolith Compact Shield Extender"},
    TFamily{"Large F-S9 Regolith Shield Induction", "Large F-S9 Regolith Compact Shield Extender"},
    TFamily{"Small 'Accommodation' Vestment Reconstructer I", "Small ACM Compact Armor Repairer"},
    TFamily{"Medium 'Accommodation' Vestment Reconstructer I", "Medium ACM Compact Armor Repairer"},
    TFamily{"Large 'Accommodation' Vestment Reconstructer I", "Large ACM Compact Armor Repairer"},
    TFamily{"Small I-a Polarized Armor Regenerator", "Small I-a Enduring Armor Repairer"},
    TFamily{"Small F-RX Prototype Capacitor Boost", "Small F-RX Compact Capacitor Booster"},
    TFamily{"Extruded Heat Sink I", "Extruded Compact Heat Sink"},
    TFamily{"Counterbalanced Weapon Mounts I", "Counterbalanced Compact Gyrostabilizer"},
};

// The renames by old name in lower case, for look-ups.
struct TRenameTable
{
    // Old and new names alternate: an even index holds an old name, the next one its new name.
    // Nothing may be added or moved once the views exist, because a short string keeps its
    // characters inside the object itself and a move would leave its view dangling. A copy of the
    // table would likewise have views into the original's strings.
    std::vector<std::string> storage; // the generated names the views below point into
    // Entry i is made from storage[2i] and storage[2i + 1], and keeps the order in which the lists
    // were spelled out.
    std::vector<TItemRename> renames;
    // Pairs the lower-case old name with its index in renames, so sorting this list leaves renames
    // in its own order.
    std::vector<std::pair<std::string, size_t>> byOldName; // sorted

    // Runs in three steps that have to keep their order: fill storage, take the views into it,
    // then build and sort the look-up list.
    TRenameTable()
    {
        // Counted in strings, two for each rename: a family has 2 Tech levels (4), a rig family 4
        // sizes and 2 levels (16), an implant set 3 grades and 6 pieces (36). This spares
        // reallocations; a count that is too low does no harm, as the views are taken only after
        // the last push_back.
        storage.reserve(kFamilies.size() * 4 + kRigFamilies.size() * 16 + kImplantSets.size() * 36 +
                        kPlateSizes.size() * 2 + kSingles.size() * 2);
        for (const TFamily& f : kFamilies) {
            for (std::string_view tech : {" I", " II"}) {
                // The old name goes in first and the new one right after it; the pairing below
                // relies on that in every one of these loops. "EM Ward Field" with " II" gives "EM
                // Ward Field II" and "EM Shield Hardener II".
                storage.push_back(std::string(f.oldName) + std::string(tech));
                storage.push_back(std::string(f.newName) + std::string(tech));
            }
        }
        for (const TFamily& f : kRigFamilies)
            for (std::string_view size : kRigSizes)
                for (std::string_view tech : {" I", " II"}) {
                    // "Small ", "Anti-EM Pump" and " I" join to "Small Anti-EM Pump I", paired
                    // with "Small EM Armor Reinforcer I".
                    storage.push_back(std::string(size) + std::string(f.oldName) + std::string(tech));
                    storage.push_back(std::string(size) + std::string(f.newName) + std::string(tech));
                }
        for (const TFamily& f : kImplantSets)
            for (std::string_view grade : kImplantGrades)
                for (std::string_view piece : kImplantPieces) {
                    // "High-grade ", "Slave" and " Alpha" give "High-grade Slave Alpha", paired
                    // with "High-grade Amulet Alpha".
                    storage.push_back(std::string(grade) + std::string(f.oldName) + std::string(piece));
                    storage.push_back(std::string(grade) + std::string(f.newName) + std::string(piece));
                }
        for (std::string_view size : kPlateSizes) {
            // The plates lose their " I" with the rename, so they cannot go through the family
            // loop, which puts the same suffix on both names: "400mm Reinforced Rolled Tungsten
            // Plates I" becomes "400mm Rolled Tungsten Compact Plates".
            storage.push_back(std::string(size) + " Reinforced Rolled Tungsten Plates I");
            storage.push_back(std::string(size) + " Rolled Tungsten Compact Plates");
        }
        for (const TFamily& f : kSingles) {
            // Copied whole, with no suffix added: where an old name ends in " I", it is already
            // part of the entry.
            storage.emplace_back(f.oldName);
            storage.emplace_back(f.newName);
        }
        // Steps by two, and i + 1 always exists because the loops above add strings in pairs only.
        for (size_t i = 0; i < storage.size(); i += 2)
            renames.push_back({storage[i], storage[i + 1]});
        for (size_t i = 0; i < renames.size(); ++i)
            byOldName.emplace_back(AsciiLowerCase(renames[i].oldName), i);
        // Pairs sort by name and then by index, so if an old name were listed twice, the earlier
        // entry would come first and be the one RenamedItem finds.
        std::sort(byOldName.begin(), byOldName.end());
    }
};

const TRenameTable& Table()
{
    // A local static is built on the first call, and the language makes that happen once even when
    // several threads arrive together.
    static const TRenameTable table;
    return table;
}

} // namespace

// Several old names may lead to the same new one ("Thermic Plating I" and "Thermal Plating I" both
// to "Thermal Coating I"), so the list cannot be turned round into one old name for each new one.
const std::vector<TItemRename>& ItemRenames()
{
    return Table().renames;
}

// Candidates from the families come first, then those with a word put in. None is checked against
// the items here, and the same name may come up more than once.
std::vector<std::string> RenamedVariants(std::string_view oldName)
{
    std::vector<std::string> out;
    // Used for searching only, while the results are cut from oldName so that the maker's prefix
    // keeps its case. Lowering ASCII letters changes no lengths, so a position in one fits the
    // other.
    const std::string lower = AsciiLowerCase(oldName);
    // A faction or deadspace variant of a renamed family: its maker's prefix (and its Tech suffix,
    // if any) kept, the family's old name replaced ("Pithum A-Type Adaptive Invulnerability Field").
    auto replace = [&](std::string_view from, std::string_view to) {
        const std::string key = AsciiLowerCase(from);
        // Goes on one character after each hit, so a match that fails the word test does not hide
        // a later one.
        for (size_t at = lower.find(key); at != std::string::npos; at = lower.find(key, at + 1)) {
            const size_t end = at + key.size();
            // The match has to begin and end at a space or at the end of the name, so "Tracking
            // Link" is not replaced inside "Tracking Links".
            const bool whole = (at == 0 || lower[at - 1] == ' ') && (end == lower.size() || lower[end] == ' ');
            // In "Pithum A-Type Adaptive Invulnerability Field" the family starts at 14; the 14
            // characters before it are kept and the result is "Pithum A-Type Multispectrum Shield
            // Hardener".
            if (whole)
                out.push_back(std::string(oldName.substr(0, at)) + std::string(to) + std::string(oldName.substr(end)));
        }
    };
    for (const TFamily& f : kFamilies)
        replace(f.oldName, f.newName);
    // The rig families are searched without their size, which stays in the kept prefix: "Large
    // Anti-EM Pump II" gives "Large EM Armor Reinforcer II".
    for (const TFamily& f : kRigFamilies)
        replace(f.oldName, f.newName);
    // A named module of before the tiericide: its maker's name kept (without quotes) and the word of
    // its kind put after it ("Medium 'Solace' Remote Armor Repairer" is today's "Medium Solace
    // Scoped Remote Armor Repairer", "Medium S95a Remote Shield Booster" the "Medium S95a Scoped
    // Remote Shield Booster").
    std::vector<std::string> words;
    for (size_t at = 0; at < oldName.size();) {
        // With no further space find gives npos, and min turns that into the end of the name, so
        // the last word is taken like the others.
        const size_t space = std::min(oldName.find(' ', at), oldName.size());
        std::string word(oldName.substr(at, space - at));
        // Quotes come off only when one word has both: 'Solace' loses them, while a quoted phrase
        // of two words keeps one on each. The size test keeps a bare pair of quotes from becoming
        // an empty word.
        if (word.size() > 2 && word.front() == '\'' && word.back() == '\'')
            word = word.substr(1, word.size() - 2);
        // Two spaces in a row give an empty word between them; dropping it keeps the count of
        // words right for the loop below.
        if (!word.empty())
            words.push_back(std::move(word));
        at = space + 1;
    }
    // Where the maker's name ends cannot be told from the text, so the word is tried before each
    // word but the first. "Medium S95a Remote Shield Booster" has 5 words, so 4 places times 4
    // words give 16 candidates; split 2 with "Scoped" is the one wanted. A name of one word gives
    // none.
    for (size_t split = 1; split < words.size(); ++split)
        for (std::string_view meta : kMetaWords) {
            std::string name;
            for (size_t i = 0; i < words.size(); ++i)
                name += (i ? " " : "") + (i == split ? std::string(meta) + " " : std::string()) + words[i];
            out.push_back(std::move(name));
        }
    return out;
}

// Compares the complete name, Tech suffix included, and does not trim it. It takes a single step:
// the new name is not looked up again.
std::string_view RenamedItem(std::string_view oldName)
{
    const TRenameTable& t = Table();
    const std::string key = AsciiLowerCase(oldName);
    auto it = std::lower_bound(t.byOldName.begin(), t.byOldName.end(), key,
                               [](const auto& entry, const std::string& k) { return entry.first < k; });
    // lower_bound gives the first entry not less than the key, which for an unknown name is merely
    // its neighbour or the end, so equality has to be tested too.
    if (it == t.byOldName.end() || it->first != key)
        return {};
    return t.renames[it->second].newName;
}

} // namespace kh
