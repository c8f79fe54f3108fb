#include "fit/fit.h"
#include "fit/fit_history.h"
#include "formats/setup_file.h"
#include "support/small_world.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace kh {
namespace {

class History : public test::SmallWorld
{};

TEST_F(History, UndoAndRedoStepThroughActions)
{
    TFitHistory history(fit);
    int changes = 0;
    history.onChanged = [&] { ++changes; };
    EXPECT_FALSE(history.CanUndo());
    history.Run([&] { fit.SetShip(Frig()); });
    history.Run([&] {
        fit.SetModule(fit.Slot(kSlotHigh, 1), M("Blaster"));
        fit.SetCharge(fit.Slot(kSlotHigh, 1), M("Charge S"));
    });
    history.Run([&] { fit.SetModule(fit.Slot(kSlotLow, 1), M("Chip")); });
    history.Run([&] { fit.SetActive(fit.Slot(kSlotLow, 1), true); }); // no change: no step
    EXPECT_EQ(changes, 3);
    const TFitState full = fit.State();
    EXPECT_DOUBLE_EQ(fit.DisplayShip().cpuUsed, 20);

    history.Undo();
    EXPECT_EQ(fit.Slot(kSlotLow, 1).Module, nullptr);
    EXPECT_DOUBLE_EQ(fit.DisplayShip().cpuUsed, 0);
    EXPECT_TRUE(fit.Modified());
    history.Undo();
    EXPECT_EQ(fit.Slot(kSlotHigh, 1).Module, nullptr);
    EXPECT_EQ(fit.Slot(kSlotHigh, 1).Charge, nullptr);
    history.Undo();
    EXPECT_EQ(fit.ActiveShip(), nullptr);
    EXPECT_FALSE(fit.Slot(kSlotHigh, 1).Enabled);
    EXPECT_FALSE(history.CanUndo());
    history.Undo(); // nothing left: nothing happens

    history.Redo();
    history.Redo();
    history.Redo();
    EXPECT_EQ(fit.State(), full);
    EXPECT_DOUBLE_EQ(fit.DisplayShip().cpuUsed, 20);
    EXPECT_FALSE(history.CanRedo());

    // A new action after an undo drops what could have been redone.
    history.Undo();
    history.Run([&] { fit.SetModule(fit.Slot(kSlotLow, 2), M("Chip")); });
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(fit.Slot(kSlotLow, 1).Module, nullptr);
    EXPECT_EQ(fit.Slot(kSlotLow, 2).Module, M("Chip"));
    // A ship change undone brings the whole fit back in one notification.
    history.Run([&] { fit.SetShip(ships.FindByName("Other")); });
    int notifications = 0;
    fit.listeners.Add([&](const TFitChange& c) {
        ++notifications;
        EXPECT_TRUE(c.shipChanged && c.slotsChanged && c.recalculated);
    });
    history.Undo();
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(fit.Slot(kSlotLow, 2).Module, M("Chip"));
}

TEST_F(History, SaveQuestion)
{
    int asked = 0;
    TSaveAnswer answer = TSaveAnswer::Cancel;
    fit.AskSave = [&] {
        ++asked;
        return answer;
    };
    fit.SetShip(Frig());
    EXPECT_EQ(asked, 0);
    fit.InstallInFirstFreeSlot(M("Chip"));
    EXPECT_FALSE(fit.SetShip(nullptr)); // Cancel leaves everything as it was
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(fit.ActiveShip(), Frig());
    EXPECT_EQ(fit.Slot(kSlotLow, 1).Module, M("Chip"));
    answer = TSaveAnswer::No;
    EXPECT_TRUE(fit.SetShip(nullptr));
    EXPECT_EQ(fit.ActiveShip(), nullptr);
    EXPECT_FALSE(fit.Slot(kSlotLow, 1).Enabled);
    EXPECT_EQ(fit.Slot(kSlotLow, 1).Module, nullptr);
}

// The save question follows what was last saved or loaded: a set-up applied from elsewhere (a
// pasted fit), a change, and an undo back past the save all ask; undoing back to the saved fit
// does not.
TEST_F(History, UnsavedChangesFollowTheLastSave)
{
    int asked = 0;
    fit.AskSave = [&] {
        ++asked;
        return TSaveAnswer::Cancel;
    };
    TFitHistory history(fit);
    TShipSetup pasted;
    pasted.ShipID = Frig()->typeID;
    pasted.Slots.push_back({.SlotType = kSlotLow, .SlotNr = 1, .IsActive = true, .ModuleID = M("Chip")->typeID});
    history.Run([&] { ApplySetup(fit, pasted, ships, modules); });
    EXPECT_TRUE(fit.Modified());
    EXPECT_FALSE(fit.SetShip(nullptr));
    EXPECT_EQ(asked, 1);

    test::TempDir dir;
    ASSERT_TRUE(SaveSetupFile(fit, dir / "fit.xml"));
    EXPECT_FALSE(fit.Modified());
    history.Run([&] { fit.SetModule(fit.Slot(kSlotLow, 2), M("Chip")); });
    EXPECT_TRUE(fit.Modified());
    history.Undo(); // back to the saved fit
    EXPECT_FALSE(fit.Modified());
    history.Redo();
    ASSERT_TRUE(SaveSetupFile(fit, dir / "fit.xml"));
    history.Undo(); // past the save
    EXPECT_TRUE(fit.Modified());
    history.Redo();
    EXPECT_FALSE(fit.Modified());
    // Auto-repeat is the simulation's setting: no change to save and no step to undo, and it goes
    // with its module (it used to stay on the slot for the next module) and with the ship.
    history.Run([&] { fit.SetAutoRepeat(fit.Slot(kSlotLow, 1), true); });
    EXPECT_FALSE(fit.Modified());
    history.Undo(); // the step before it: the second chip goes
    EXPECT_EQ(fit.Slot(kSlotLow, 2).Module, nullptr);
    EXPECT_TRUE(fit.Slot(kSlotLow, 1).AutoRepeat); // its module stayed
    history.Run([&] { fit.SetModule(fit.Slot(kSlotLow, 1), M("Membrane")); });
    EXPECT_FALSE(fit.Slot(kSlotLow, 1).AutoRepeat);
    fit.SetAutoRepeat(fit.Slot(kSlotLow, 1), true);
    history.Undo(); // the chip comes back without the membrane's setting
    EXPECT_EQ(fit.Slot(kSlotLow, 1).Module, M("Chip"));
    EXPECT_FALSE(fit.Slot(kSlotLow, 1).AutoRepeat);
    fit.SetAutoRepeat(fit.Slot(kSlotLow, 1), true);
    fit.MarkSaved();
    ASSERT_TRUE(fit.SetShip(fit.ActiveShip()));
    EXPECT_FALSE(fit.Slot(kSlotLow, 1).AutoRepeat);
    EXPECT_EQ(asked, 1);
}

} // namespace
} // namespace kh
