#include "session/favourites.h"
#include "session/game_data.h"
#include "session/recorder.h"
#include "support/program_folder.h"

#include <gtest/gtest.h>

namespace kh {
namespace {

namespace fs = std::filesystem;
using test::Recorder;

TEST(Favourites, AddRemoveAndKeepUnknownLines)
{
    test::ProgramFolder folder;
    TGameData data;
    Recorder r;
    RunDataLoadSteps(data, AppPaths(folder.Path()), r, SystemClock::Instance());
    folder.Write("favModules.dat", "561\nabc\n77777\n");
    TFavourites fav(folder / "favModules.dat", folder / "favShips.dat");
    fav.LoadFavourites(data.modules, data.ships);
    ASSERT_EQ(fav.favouriteModules.size(), 3u);
    EXPECT_EQ(fav.favouriteModules[0].item, data.modules.FindByTypeID(561));
    EXPECT_EQ(fav.favouriteModules[1].item, nullptr);
    EXPECT_EQ(fav.favouriteModules[2].item, nullptr);
    EXPECT_TRUE(fav.favouriteShips.empty());

    TModule* miner = data.modules.Find("Miner I");
    EXPECT_TRUE(fav.AddFavourite(miner));
    EXPECT_TRUE(fav.AddFavourite(miner));
    EXPECT_EQ(test::ReadAll(folder / "favModules.dat"), "561\nabc\n77777\n483\n");
    EXPECT_TRUE(fav.RemoveFavourite(data.modules.FindByTypeID(561)));
    EXPECT_EQ(test::ReadAll(folder / "favModules.dat"), "abc\n77777\n483\n");
    EXPECT_TRUE(fav.AddFavourite(data.ships.FindByName("Incursus")));
    EXPECT_EQ(test::ReadAll(folder / "favShips.dat"), "594\n");

    // A list that cannot be written says so, with the file and the reason, for adding and removing.
    const fs::path blocked = folder / "favShips.dat" / "favModules.dat"; // under a file: never writable
    TFavourites unwritable(blocked, blocked);
    std::string why;
    EXPECT_FALSE(unwritable.AddFavourite(miner, &why));
    EXPECT_EQ(why.rfind(blocked.string() + ": cannot", 0), 0u) << why;
    why.clear();
    EXPECT_FALSE(unwritable.RemoveFavourite(miner, &why));
    EXPECT_EQ(why.rfind(blocked.string() + ": cannot", 0), 0u) << why;
}

} // namespace
} // namespace kh
