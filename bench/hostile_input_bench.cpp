// Inputs built to hurt the readers, at the sizes that once took minutes or gigabytes: each must
// load, or be refused, in well under a second and a few MB. "peak_rss_MB" is the process's peak
// resident size after the case (cases run smallest first, so a jump shows which one grew).
#include "characters/accounts.h"
#include "data/module.h"
#include "data/ship.h"
#include "data/skills.h"
#include "data/xml_records.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

double PeakRssMB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

std::filesystem::path Folder()
{
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("kh_hostile_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

std::filesystem::path WriteFile(const std::string& name, const std::string& text)
{
    const auto p = Folder() / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

// shipEffects.xml where a ship copies itself 40 times (under 1 KB).
void BM_ShipCopiesItself(benchmark::State& state)
{
    std::string effects = "<shipEffects><ship><name>Alpha</name><effect><type>armorResist</type><value>5</value>"
                          "</effect>";
    for (int i = 0; i < 40; ++i)
        effects += "<copy>Alpha</copy>";
    effects += "</ship></shipEffects>";
    for (auto _ : state) {
        kh::TShipList ships;
        ships.Load("<ships><type><typeName>Alpha</typeName></type></ships>", effects);
        benchmark::DoNotOptimize(ships.FindByName("Alpha")->shipTypeEffects.size());
    }
    state.counters["input_bytes"] = static_cast<double>(effects.size());
    state.counters["peak_rss_MB"] = PeakRssMB();
}

// market.txt of 20,000 lines whose group is its own parent (280 KB).
void BM_MarketGroupIsItsOwnParent(benchmark::State& state)
{
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "item\t5\t5\tLoop group\n";
    const auto market = WriteFile("market.txt", text);
    for (auto _ : state) {
        std::filesystem::remove(Folder() / "groupCache.txt");
        kh::TModuleList list;
        list.LoadMarket(market, Folder());
        benchmark::DoNotOptimize(list.GroupNamePath(5));
    }
    state.counters["input_bytes"] = static_cast<double>(text.size());
    state.counters["cache_bytes"] = static_cast<double>(std::filesystem::file_size(Folder() / "groupCache.txt"));
    state.counters["peak_rss_MB"] = PeakRssMB();
}

// settings.dat naming 5,000 pilots (about 235 KB).
void BM_RosterOfFiveThousandPilots(benchmark::State& state)
{
    std::string settings = "[accounts]\nBig=1\n[account.Big]\ncharacters=";
    for (int i = 0; i < 5000; ++i)
        settings += "Pilot number " + std::to_string(i) + "#";
    settings += "\n";
    for (int i = 0; i < 5000; ++i)
        settings += "[character.Pilot number " + std::to_string(i) + "]\nID=" + std::to_string(90000000 + i) +
                    "\nimplants.per=3\nvisible=1\n";
    const auto file = WriteFile("settings.dat", settings);
    kh::TBaseSkillSet skills;
    for (auto _ : state) {
        kh::TAccounts accounts(skills, (Folder() / "xml").string() + "/", file.string());
        accounts.LoadAccounts();
        benchmark::DoNotOptimize(accounts.FindAccount("Big")->characters.Count());
    }
    state.counters["input_bytes"] = static_cast<double>(settings.size());
    state.counters["peak_rss_MB"] = PeakRssMB();
}

// An XML document of 100,000 nested elements each holding text (800 KB): refused at the depth no
// data file reaches.
void BM_HundredThousandNestedElements(benchmark::State& state)
{
    std::string doc;
    for (int i = 0; i < 100000; ++i)
        doc += "<a>x";
    for (int i = 0; i < 100000; ++i)
        doc += "</a>";
    for (auto _ : state) {
        kh::TXmlScan scan = kh::CollectRecords(doc);
        if (scan.ok)
            state.SkipWithError("a document nested 100,000 deep was accepted");
        benchmark::DoNotOptimize(scan);
    }
    state.counters["input_bytes"] = static_cast<double>(doc.size());
    state.counters["peak_rss_MB"] = PeakRssMB();
}

BENCHMARK(BM_ShipCopiesItself)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarketGroupIsItsOwnParent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RosterOfFiveThousandPilots)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HundredThousandNestedElements)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Folder());
    return 0;
}
