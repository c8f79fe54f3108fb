// Reading module data against collecting its records, and rebuilding the market paths.
#include "data/module.h"
#include "data/xml_records.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const std::string& ModuleDocument()
{
    // Built once and then shared, so both readers below work on the very same text and their
    // throughput can be compared.
    static const std::string doc = [] {
        std::string d = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<modules>\n  <system><count>20000</count>"
                        "<generated>20080116120000</generated><version>12</version></system>\n";
        // Identifiers run from 1000 to 20999 and each name contains its own, so no two modules
        // collide. With 500 groups, each group gets 40 modules. The limit must agree with the
        // count in the header and with the check in BM_LoadModules.
        for (int i = 0; i < 20000; ++i) {
            std::string id = std::to_string(1000 + i);
            d += "  <type>\n    <typeName>Module " + id + "</typeName>\n    <typeID>" + id +
                 "</typeID>\n    <groupID>" + std::to_string(i % 500) + "</groupID>\n    <typeIcon>icon_" + id +
                 "</typeIcon>\n    <typeSlot>High</typeSlot>\n"
                 "    <requiredSkills><requiredSkill1>Gunnery</requiredSkill1>"
                 "<requiredSkill1Level>1</requiredSkill1Level></requiredSkills>\n"
                 "    <bonus>\n      <cpu>6</cpu><power>1.5</power><chargeGroup>Hybrid Ammo</chargeGroup>\n"
                 "      <trackingSpeed>0.42</trackingSpeed><speed>2812.5</speed><capacitorNeed>1.2</capacitorNeed>\n"
                 "      <maxRange>1200</maxRange><falloff>2500</falloff><damageMultiplier>2.1</damageMultiplier>\n"
                 "      <emDamageResonanceMultiplier>0.8</emDamageResonanceMultiplier><hp>40</hp>\n"
                 "      <metaLevel>0</metaLevel><techLevel>1</techLevel><mass>500</mass><volume>5</volume>\n"
                 "    </bonus>\n  </type>\n";
        }
        return d + "</modules>\n";
    }();
    return doc;
}

void BM_CollectModuleRecords(benchmark::State& state)
{
    for (auto _ : state) {
        // Stops at the collected records and builds no modules, so the gap between this and
        // BM_LoadModules is roughly what turning records into modules costs.
        kh::TXmlScan scan = kh::CollectRecords(ModuleDocument());
        benchmark::DoNotOptimize(scan);
    }
    // Passes times document size, which lets the library report bytes per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ModuleDocument().size()));
}

void BM_LoadModules(benchmark::State& state)
{
    for (auto _ : state) {
        kh::TModuleList list;
        int calls = 0;
        // Set before Load so that the cost of reporting progress is included. It captures the
        // counter by reference, which holds because both live for the whole pass.
        list.progress = [&calls](std::string_view, int, int) { ++calls; };
        list.Load(ModuleDocument());
        benchmark::DoNotOptimize(calls);
        // Guards the timing: a load that dropped or merged modules would look faster than it is.
        if (list.Count() != 20000)
            state.SkipWithError("wrong module count");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ModuleDocument().size()));
}

void BM_RebuildMarket500(benchmark::State& state)
{
    kh::TModuleList list;
    for (int g = 0; g < 500; ++g) {
        // Groups 0 to 9 have no parent and the others hang under their number divided by ten.
        // Group 437 sits under 43, which sits under 4, so a path has at most three levels.
        std::string parent = g < 10 ? "" : std::to_string(g / 10);
        list.marketLines.push_back("x\t" + std::to_string(g) + "\t" + parent + "\tGroup " + std::to_string(g) + "\tA");
    }
    for (auto _ : state) {
        // The lines are filled in once and the same list is rebuilt on each pass, so only the path
        // building is timed.
        auto caches = list.RebuildMarketPaths(45000, 45000);
        benchmark::DoNotOptimize(caches);
    }
}

BENCHMARK(BM_CollectModuleRecords)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LoadModules)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_RebuildMarket500)->Unit(benchmark::kMillisecond)->MinTime(1);

} // namespace

BENCHMARK_MAIN();
