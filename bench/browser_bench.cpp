// The browsers' builds over a generated game of the current size: 400 ships and 4,000 modules in
// their market categories. Building the ship tree (for no character, and for a character, which
// also removes the empty categories), and filling the module list for a category and for a
// search text; each also with the view brought up to date and painted (offscreen). The module
// comparer opened on 500 modules with all their columns; the verbose effect list written for the
// bundled data.
#include "browsers/browser_tree_model.h"
#include "browsers/comparer/compare_form.h"
#include "browsers/modules/module_list_model.h"
#include "catalogue/comparer.h"
#include "catalogue/module_list.h"
#include "catalogue/ship_tree.h"
#include "characters/character.h"
#include "common/clock.h"

#include <QApplication>
#include <QTableView>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

struct TGeneratedGame
{
    kh::TBaseSkillSet skills;
    kh::TShipList ships;
    kh::TModuleList modules;
    kh::TMasterProcessor master;
    std::vector<kh::TFavourite<kh::TShip>> favouriteShips;
    std::vector<kh::TFavourite<kh::TModule>> favouriteModules;
    std::unique_ptr<kh::TCharacter> pilot;

    TGeneratedGame()
    {
        skills.LoadXmlText("<s><skillCategory><skill><skillName>Spaceship Command</skillName><rank>1</rank></skill>"
                           "<skill><skillName>Gunnery</skillName><rank>1</rank></skill></skillCategory></s>");
        auto& lines = modules.marketLines;
        // Ships: 4 top categories of 10 subcategories each (groups 1000-1043).
        for (int top = 0; top < 4; ++top) {
            lines.push_back("0\t" + std::to_string(1000 + top * 11) + "\t2\tShip class " + std::to_string(top) +
                            "\t2SC");
            for (int sub = 1; sub <= 10; ++sub)
                lines.push_back("0\t" + std::to_string(1000 + top * 11 + sub) + "\t" + std::to_string(1000 + top * 11) +
                                "\tShips " + std::to_string(top) + "." + std::to_string(sub) + "\t2SS");
        }
        // Modules: 20 top categories of 15 subcategories each (groups 10-329, within the path range).
        for (int top = 0; top < 20; ++top) {
            const int topGroup = 10 + top * 16;
            lines.push_back("0\t" + std::to_string(topGroup) + "\t1\tModule kind " + std::to_string(top) + "\t1");
            for (int sub = 1; sub <= 15; ++sub)
                lines.push_back("0\t" + std::to_string(topGroup + sub) + "\t" + std::to_string(topGroup) +
                                "\tModules " + std::to_string(top) + "." + std::to_string(sub) + "\t1");
        }
        modules.RebuildMarketPaths(0, 0);
        for (int i = 0; i < 400; ++i) {
            auto s = std::make_unique<kh::TShip>();
            s->typeName = "Ship " + std::to_string(i);
            s->typeID = 10000 + i;
            const int top = i % 4;
            s->groupID = 1000 + top * 11 + 1 + (i / 4) % 10;
            s->race = static_cast<uint8_t>(i % 5);
            s->requiredSkills = {{i % 3 ? "Spaceship Command=1" : "Spaceship Command=4", nullptr}};
            const std::string name = s->typeName;
            ships.Add(name, std::move(s));
        }
        for (int i = 0; i < 4000; ++i) {
            auto m = std::make_unique<kh::TModule>(&modules);
            m->typeName = "Module " + std::to_string(i) + (i % 7 ? " Blaster" : " Booster");
            m->typeID = 20000 + i;
            const int top = i % 20;
            m->groupID = 10 + top * 16 + 1 + (i / 20) % 15;
            m->typeSlot = static_cast<uint8_t>(i % 4);
            m->requiredSkills = {{i % 2 ? "Gunnery=1" : "Gunnery=5", nullptr}};
            // Two dozen attributes each, varying between modules, so a comparison has many columns.
            const auto& attributes = kh::TModule::DoubleAttributes();
            for (size_t a = 0; a < 24; ++a)
                m.get()->*attributes[(static_cast<size_t>(i) * 7 + a * 5) % attributes.size()].member = 1.5 + i % 97;
            const std::string name = m->typeName;
            modules.Add(name, std::move(m));
        }
        pilot = std::make_unique<kh::TCharacter>(skills);
        pilot->name = "Pilot";
        pilot->skills.AddSkill("Spaceship Command", kh::SkillPointsForLevel(3, 1));
        pilot->skills.AddSkill("Gunnery", kh::SkillPointsForLevel(3, 1));
    }
};

TGeneratedGame& Game()
{
    static TGeneratedGame game;
    return game;
}

void BM_BuildShipTree(benchmark::State& state)
{
    TGeneratedGame& g = Game();
    const kh::TCharacter* character = state.range(0) ? g.pilot.get() : nullptr;
    kh::ManualClock clock;
    for (auto _ : state) {
        kh::TBrowserTree tree = kh::BuildShipTree({g.modules.marketLines, g.ships, g.favouriteShips, g.master},
                                                  {false, state.range(1) != 0, false}, character, clock);
        benchmark::DoNotOptimize(tree.nodes.size());
    }
}

void BM_FillModuleListForACategory(benchmark::State& state)
{
    TGeneratedGame& g = Game();
    const kh::TCharacter* character = state.range(0) ? g.pilot.get() : nullptr;
    for (auto _ : state) {
        auto rows = kh::FillModuleList(g.modules, g.favouriteModules, {}, {}, character, 10, "Module kind 0");
        benchmark::DoNotOptimize(rows.rows.size());
    }
}

void BM_FillModuleListForASearchText(benchmark::State& state)
{
    TGeneratedGame& g = Game();
    const kh::TCharacter* character = state.range(0) ? g.pilot.get() : nullptr;
    const kh::TModuleFilter filter{true, "booster", nullptr, {}};
    for (auto _ : state) {
        auto rows =
            kh::FillModuleList(g.modules, g.favouriteModules, {}, filter, character, std::nullopt, "search results");
        benchmark::DoNotOptimize(rows.rows.size());
    }
}

void BM_ShipTreeInTheView(benchmark::State& state)
{
    TGeneratedGame& g = Game();
    kh::ManualClock clock;
    kh::TBrowserTreeModel model(kh::TDragSource::ShipBrowser, {});
    QTreeView view;
    view.setModel(&model);
    view.resize(320, 600);
    view.show();
    for (auto _ : state) {
        model.SetTree(kh::BuildShipTree({g.modules.marketLines, g.ships, g.favouriteShips, g.master},
                                        {false, true, false}, g.pilot.get(), clock));
        view.expandAll();
        QApplication::processEvents();
    }
}

void BM_ModuleListInTheView(benchmark::State& state)
{
    TGeneratedGame& g = Game();
    kh::TModuleListModel model;
    QTreeView view;
    view.setRootIsDecorated(false);
    view.setUniformRowHeights(true);
    view.setModel(&model);
    view.resize(320, 400);
    view.show();
    const kh::TModuleFilter filter{state.range(0) != 0, "booster", nullptr, {}};
    for (auto _ : state) {
        model.SetContents(kh::FillModuleList(g.modules, g.favouriteModules, {}, filter, g.pilot.get(),
                                             filter.active ? std::nullopt : std::optional<int32_t>(10), "place"));
        QApplication::processEvents();
    }
}

// The module comparer with 500 modules: its columns and rows rebuilt (as when it is shown), the
// model reloaded and the table painted.
void BM_OpenModuleComparer(benchmark::State& state)
{
    TGeneratedGame& g = Game();
    kh::TComparer comparer(kh::TCompareKind::Modules);
    for (size_t i = 0; i < 500; ++i)
        comparer.AddModule(g.modules[i]);
    kh::TCompareModel model(comparer);
    QTableView view;
    view.setModel(&model);
    view.resize(900, 500);
    view.show();
    for (auto _ : state) {
        comparer.Refresh();
        model.Reload();
        QApplication::processEvents();
    }
    state.counters["columns"] = static_cast<double>(comparer.Columns().size());
}

// Arguments: with a character (1) or none (0); for ships also race groups on (1) or off (0).
BENCHMARK(BM_BuildShipTree)->Args({0, 0})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillModuleListForACategory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillModuleListForASearchText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShipTreeInTheView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenModuleComparer)->Unit(benchmark::kMillisecond);
// Argument: a category (0) or a search text (1).
BENCHMARK(BM_ModuleListInTheView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
