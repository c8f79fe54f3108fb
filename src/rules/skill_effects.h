#pragma once

#include "data/effects.h"
#include "data/module.h"
#include "data/ship.h"
#include "data/skills.h"
#include "data/xml_records.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kh {

using TEffectList = std::vector<std::unique_ptr<TEffect>>;

// The skill effects read from skillEffects.xml: what each skill changes.
class TEffects
{
public:
    TEffectList staticShip;     // scope 2: ship attributes
    TEffectList staticModules;  // scope 1: module attributes
    TEffectList dynamicModules; // scope 0: listed, never applied
    const TBaseSkillSet* baseSkills = nullptr;
    const TModuleList* modules = nullptr;
    const TShipList* ships = nullptr;
    int32_t version = -1;
    // Tags and modulesAffected kinds the reader did not understand, each once.
    std::vector<std::string> unknownNames;
};

// The attribute tags of skillEffects.xml, in table order.
const std::vector<std::pair<std::string_view, uint8_t>>& EffectTagTable();

// Reads skillEffects.xml into a TEffects and writes the attribute report.
class TFXProcessor : public TXmlProcessor
{
public:
    explicit TFXProcessor(TEffects& effects) : effects_(effects) {}

    // The tag's attribute code; an unknown tag is listed once and gives 17.
    uint8_t TagCode(std::string_view tag);
    // Whether a modulesAffected child (kind, text) selects the module.
    bool Matches(const TEffect& effect, std::string_view kind, const TModule& module, std::string_view text);
    // The same with the kind and text already in lower case.
    bool MatchesLowered(const TEffect& effect, std::string_view kind, const TModule& module, std::string_view text);
    // The text of attrList.txt for the tags known and the names met.
    std::string AttributeReport(std::string_view supportAddress) const;

protected:
    void Interpret(const TNodeList& nodes) override;

private:
    TEffects& effects_;
};

inline constexpr std::string_view kDefaultSupportAddress = "support@keelhaven.example";

// Reads the file (101 when missing) and writes `reportFile`; false in `reportWritten` when the
// report cannot be written.
uint16_t LoadEffects(TEffects& effects, const std::filesystem::path& file, const std::filesystem::path& reportFile,
                     std::string_view supportAddress, bool* reportWritten = nullptr);

// Attaches to every ship-type effect the module types it applies to.
void LinkShipEffects(TEffects& effects);

// The display name of an attribute code.
std::string_view AttributeName(int code);

} // namespace kh
