// Fits made from the input's bytes, on the real table of the game's rules: which ship, which
// modules with which charges in which states, which drones, which skill levels. Every value of
// every item is computed, then the statistics and the capacitor run, as a fit of the program is.
#include "dogma/dogma_data.h"
#include "dogma/dogma_fit.h"
#include "dogma/dogma_stats.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

struct TTable
{
    kh::TDogmaData data;
    std::vector<uint32_t> ships, modules, charges, drones, skills;
};

const TTable& Table()
{
    static const TTable* table = [] {
        auto* t = new TTable;
        std::string why;
        if (!t->data.Load(KH_FUZZ_PROGRAM_DIR "/data/dogma.bin", &why))
            std::abort(); // the harness is meant for the real table
        for (const kh::TDogmaType& type : t->data.types) {
            switch (type.categoryID) {
            case 6:
                t->ships.push_back(type.typeID);
                break;
            case 7:
                t->modules.push_back(type.typeID);
                break;
            case 8:
                t->charges.push_back(type.typeID);
                break;
            case 18:
                t->drones.push_back(type.typeID);
                break;
            case 16:
                t->skills.push_back(type.typeID);
                break;
            default:
                break;
            }
        }
        if (t->ships.empty() || t->modules.empty())
            std::abort();
        return t;
    }();
    return *table;
}

// The input read as little numbers, one after another (zero when it runs out).
struct TBytes
{
    const uint8_t* at;
    const uint8_t* end;
    uint32_t Next(uint32_t bytes = 1)
    {
        uint32_t v = 0;
        for (uint32_t i = 0; i < bytes; ++i)
            v = v << 8 | (at < end ? *at++ : 0);
        return v;
    }
    bool Done() const { return at >= end; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const TTable& t = Table();
    TBytes in{data, data + size};
    kh::TDogmaFitInput fit;
    fit.shipTypeID = t.ships[in.Next(2) % t.ships.size()];
    const uint32_t skillMode = in.Next();
    if (skillMode % 8 < 6) {
        fit.allSkills = static_cast<int>(skillMode % 8);
    } else {
        for (uint32_t n = in.Next() % 16; n > 0; --n)
            fit.skills.push_back({t.skills[in.Next(2) % t.skills.size()], static_cast<int>(in.Next() % 6)});
    }
    for (uint32_t n = in.Next() % 24; n > 0 && !in.Done(); --n) {
        kh::TDogmaFitInput::TModule m;
        m.typeID = t.modules[in.Next(2) % t.modules.size()];
        const uint32_t charge = in.Next(2);
        if (charge % 3 == 0 && !t.charges.empty())
            m.chargeTypeID = t.charges[charge / 3 % t.charges.size()];
        m.state = static_cast<kh::TModuleState>(in.Next() % 4);
        m.rack = static_cast<kh::TRack>(in.Next() % 4);
        m.slot = static_cast<int>(fit.modules.size());
        fit.modules.push_back(m);
    }
    for (uint32_t n = in.Next() % 4; n > 0 && !t.drones.empty(); --n)
        fit.drones.push_back({t.drones[in.Next(2) % t.drones.size()], static_cast<int>(in.Next() % 10),
                              static_cast<int>(in.Next() % 10)});
    kh::SettleModuleStates(t.data, fit);
    const kh::TDogmaFit computed(t.data, fit);
    // Every value of the ship and what is fitted (the skills' own are the same for every fit).
    for (uint32_t item = 0; item < computed.Items().size(); ++item)
        if (computed.Items()[item].kind != kh::TItemKind::Skill)
            for (uint16_t a = 0; a < t.data.attributes.size(); ++a)
                computed.Value(item, a);
    const kh::TDogmaStats stats = kh::ComputeStats(computed);
    (void)kh::RunCapacitor(stats.capacitor, stats.rechargeMs, kh::CapacitorUsers(computed, stats));
    return 0;
}
