#pragma once

#include "data/module.h"
#include "data/ship.h"
#include "data/xml_records.h"

#include <string>
#include <vector>

namespace kh {

// The rules above the reference data: which ship and module types are hidden, and name lists
// by slot, size and weapon kind. Also derives a module's weapon class and hardpoint kind.
class TMasterProcessor : public TXmlProcessor
{
public:
    explicit TMasterProcessor(const TModuleList* modules = nullptr) : modules_(modules) {}

    int version = 0;
    bool loaded = false;
    std::vector<std::string> shipExclusions, moduleExclusions;
    std::vector<std::string> hiSlotRules, medSlotRules, loSlotRules, turretRules, launcherRules;
    std::vector<std::string> largeRules, mediumRules, smallRules;
    std::vector<std::string> hybridRules, projectileRules, laserRules, launcherWeaponRules, minerRules;

    // Reads the file; `loaded` tells whether it existed.
    uint16_t Load(const std::filesystem::path& file);

    bool IsShipExcluded(const TShip& ship) const;
    bool IsModuleExcluded(const TModule& module) const;
    // Sets the module's WeaponClass and hardpoint from its charge groups and mining amount.
    static void DeriveWeaponClass(TModule& module);

protected:
    void Interpret(const TNodeList& nodes) override;

private:
    const TModuleList* modules_;
};

} // namespace kh
