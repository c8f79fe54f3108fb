#pragma once

#include "fit/fit.h"
#include "fit/fit_history.h"
#include "session/game_data.h"
#include "ui/drag_data.h"
#include "ui/steady_tab_widget.h"

#include <QWidget>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QDragMoveEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTabWidget;
class QSpinBox;
class QToolButton;
class QTreeWidget;

namespace kh {

class Dialogs;
class TFitBridge;
class TFitForm;
class TPictureBook;
class TSimulation;
class TSimulationPage;
class TTargetList;
struct TTargetProfile;

// Accepts a drag over a slot (or over the background, with none) when the fit's rules take it.
void ConsiderDrop(TFitForm& form, const TSlot* slot, QDragMoveEvent* e);

// A part of a slot on screen (its picture or its charge picture): the slot it shows and the drops
// it takes, by the fit's rules.
class TSlotPart : public QWidget
{
public:
    TSlotPart(TFitForm& form, const TSlot& slot, QWidget* parent);
    const TSlot& Slot() const { return slot_; }

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

    TFitForm& form_;
    const TSlot& slot_;
};

// One slot's picture: the empty, closed or module picture, the selection frame and the active
// check box; on high slots the charge picture beside it.
// A module's state on its slot, shown and switched: offline (empty), online (a bar), active (a
// check) and overheated (a flame, where the module can be overheated). A click takes it to the next
// state the module offers; its tip says which state it is in and what a click does.
class TStateBox final : public QWidget
{
    Q_OBJECT

public:
    explicit TStateBox(QWidget* parent);
    TModuleState State() const { return state_; }
    void Show(TModuleState state, bool offersOnline, bool offersOverload, const std::string& heldWhy);
    // The state a click asks for.
    TModuleState Next() const;
    QSize sizeHint() const override { return {15, 15}; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    TModuleState state_ = TModuleState::Offline;
    bool online_ = false;
    bool overload_ = false;
    bool held_ = false;
};

class TSlotPicture final : public TSlotPart
{
    Q_OBJECT

public:
    TSlotPicture(TFitForm& form, const TSlot& slot, QWidget* parent);
    TStateBox* ActiveBox() const { return activeBox_; }
    // The resource name of what the picture shows.
    std::string PictureName() const;
    void Refresh();
    // The switch as the rules settled the module's state (and why one asked to run is held online).
    void RefreshState();
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    TStateBox* activeBox_;
    bool held_ = false;
    QPoint pressAt_;
    bool dragArmed_ = false;
};

// The charge picture of a slot whose module loads charges: a badge on the slot picture.
class TChargePicture final : public TSlotPart
{
    Q_OBJECT

public:
    TChargePicture(TFitForm& form, const TSlot& slot, QWidget* parent);
    std::string PictureName() const;
    void Refresh();
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

// The fitting view: the ship's name and icon, the slots (high, medium, low, rig), the drone bay,
// the labels and gauges of the fitted ship and the property list of the selected module or charge. It shows what the
// fit computed and changes the fit only through its operations (each one step of the undo history); the drop rules are
// the fit's.
class TFitForm final : public QWidget
{
    Q_OBJECT

public:
    TFitForm(TFit& fit, TGameData& data, TFitBridge& bridge, TFitHistory& history, TPictureBook& pictures,
             QWidget* parent = nullptr);

    TFit& Fit() { return fit_; }
    const TSlot* SelectedSlot() const { return selected_; }

Q_SIGNALS:
    // Another slot selected (its index 0..31), or none (-1): the browsers narrow to what it takes.
    void slotSelected(int slotIndex);

public:
    // Adds the "Simulate" tab for the fit's simulation; switching to it starts the simulation,
    // switching back to "Fit" ends it.
    void AttachSimulation(TSimulation& simulation, TFitBridge& bridge, Dialogs& dialogs);
    TSimulation* Simulation() const { return simulation_; }
    TSimulationPage* SimulationPage() const { return simulationPage_; }
    QTabWidget* Tabs() const { return tabs_; }
    // The framed area behind the 24 slot pictures, and the one behind the ship's values and the
    // CPU and power gauges.
    QWidget* SlotPanel() const { return slotPanel_; }
    QWidget* StatsPanel() const { return statsPanel_; }
    QProgressBar* PowerGauge() const { return powerGauge_; }
    QProgressBar* CpuGauge() const { return cpuGauge_; }
    QProgressBar* CalibrationGauge() const { return calibrationGauge_; }
    // The drone panel: the bay's stacks (name, count, launched), the bay and bandwidth in use.
    QWidget* DronePanel() const { return dronePanel_; }
    QTreeWidget* DroneList() const { return droneList_; }
    QProgressBar* BandwidthGauge() const { return bandwidthGauge_; }
    // The panel of implants, boosters and subsystems (a tab beside the drones), and the mode chooser.
    QWidget* BodyPanel() const { return bodyPanel_; }
    QTreeWidget* BodyList() const { return bodyList_; }
    QTabWidget* BayTabs() const { return bayTabs_; }
    QComboBox* ModeChooser() const { return modeChooser_; }
    // Takes the selected row's implant, booster or subsystem out (on a module left out: forgets them).
    void RemoveSelectedBodyItem();
    QProgressBar* DroneBayGauge() const { return droneBayGauge_; }
    // What the fit last refused and why (a rig too large, calibration, bandwidth, ...).
    QLabel* RefusalLabel() const { return refusal_; }
    QLabel* ProblemsLabel() const { return problems_; }
    // The panel of damage per second, volley, effective hit points, align time and capacitor.
    void ShowDerived();
    QLabel* DerivedLabel(const std::string& id) const { return derived_.at(id); }
    QSpinBox* ProfileWeight(int i) const { return profile_[static_cast<size_t>(i)]; }
    QComboBox* ProfileChooser() const { return profileChooser_; }
    QTreeWidget* WeaponList() const { return weaponList_; }
    // The targets the applied damage is offered for (the window's list: built-in and the player's own).
    void SetTargets(TTargetList& targets);
    QComboBox* TargetChooser() const { return targetChooser_; }
    QDoubleSpinBox* TargetDistance() const { return targetDistance_; }
    // Where the player's own damage profiles are kept (set by the window: the user's folder).
    void SetProfilesFile(std::filesystem::path file);
    // Switches to "Fit" (ending a running simulation) or "Simulate".
    void ShowFitTab();
    TPictureBook& Pictures() { return pictures_; }
    TSlotPicture* SlotPicture(const TSlot& slot) const { return slots_[static_cast<size_t>(slot.Index())]; }
    TChargePicture* ChargePicture(const TSlot& slot) const { return charges_[static_cast<size_t>(slot.Index())]; }
    // The value label of a ship label (LabelRows identifiers: "hull", "power", "cpu", ...).
    QLabel* ValueLabel(std::string_view id) const;
    QTreeWidget* PropertyList() const { return properties_; }
    QLabel* ShipName() const { return shipName_; }
    QLineEdit* FitName() const { return fitName_; }

    // What a drag over a slot (or its charge picture, or the background with no slot) may drop,
    // and the drop itself: what the drag carries comes from the payload, the rules are the fit's.
    bool AcceptsDrop(const TDragPayload& payload, const TSlot* target) const;
    // `oneOnly`: a charge into the target alone (Shift held), not into every module that loads it.
    void Drop(const TDragPayload& payload, const TSlot* target, bool oneOnly = false);
    // What the fit would be with what a drag carries dropped onto a slot (a module from a browser
    // or comparer, or a charge): its numbers and their changes, for the tip shown before the drop;
    // empty for anything else.
    QString DropPreviewTip(const TDragPayload& payload, const TSlot& target);
    // Starts dragging the module of a slot (a left press that moves).
    void StartSlotDrag(const TSlot& slot);

    // The slot mouse and keyboard actions of the view, each one step of the history.
    void PressSlot(const TSlot& slot);
    void ToggleAutoRepeat(const TSlot& slot);
    void EmptySlot(const TSlot& slot);
    void PressCharge(const TSlot& slot);
    void UnloadCharge(const TSlot& slot);
    void SetSlotActive(const TSlot& slot, bool on);
    // Offline (off), online (on, held online) or active (on): the game's three states.
    void SetSlotState(const TSlot& slot, bool on, bool onlineOnly);
    // The state a player asks for a module: offline, online, active or overheated.
    void SetSlotState(const TSlot& slot, TModuleState state);
    // "." and Delete: switch off and remove the selected slot's module.
    void RemoveSelected();
    // The drone bay's operations, each one step of the history; a refusal is shown.
    bool AcceptsDroneDrop(const TDragPayload& payload) const;
    void DropDrone(const TDragPayload& payload);
    void SetDroneCount(size_t stack, int count);
    void SetDronesLaunched(size_t stack, int launched);
    void RemoveDrones(size_t stack);

    // Shows the properties of the selected slot's module or charge.
    void ShowProperties();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // Delete in the drone list takes the selected drones out of the bay.
    bool eventFilter(QObject* watched, QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    // What a drag's payload carries, as the fit's drop rules take it.
    TDrag DragOf(const TDragPayload& payload) const;
    void ShowShipHeader();
    void ShowFitName();
    // Selects a slot (or none), redrawing the frames that move and showing the properties.
    void Select(const TSlot* slot);
    void RefreshSlots(int slotIndex);
    void ShowLabels();
    void ShowProblems();
    void ShowDrones();
    // Shows what the fit refused in its last operation (or clears the message).
    void ShowRefusal();
    QWidget* MakeDronePanel();
    QWidget* MakeBodyPanel();
    QComboBox* MakeModeChooser();
    void ShowBody();
    void ShowModes();
    // The Fit tab's navigation and targeting numbers and the list of weapons, and the damage
    // profile's presets (and the player's own, kept in `profilesFile`).
    QWidget* MakeStatsPanel(QWidget* parent);
    void FitPropertyColumns();
    QWidget* MakeDerivedPanel(QWidget* parent);
    QWidget* MakeProfileChooser(QWidget* parent);
    // The target and distance of the applied damage, and that damage shown.
    QWidget* MakeTargetChooser(QWidget* parent);
    void FillTargetChooser();
    const TTargetProfile* ChosenTarget() const;
    void ShowApplied();
    void ShowNumbers(const TDerivedTexts& texts);
    void ProfileEdited();
    void ChooseProfile(int index);
    void SaveProfile();
    void FillProfileChooser();

    TFit& fit_;
    TGameData& data_;
    TFitHistory& history_;
    TPictureBook& pictures_;
    QLabel* shipIcon_ = nullptr;
    QLabel* shipName_ = nullptr;
    QLineEdit* fitName_ = nullptr;
    TSteadyTabWidget* tabs_ = nullptr;
    QWidget* slotPanel_ = nullptr;
    QWidget* statsPanel_ = nullptr;
    std::map<std::string, QLabel*> derived_;
    std::array<QSpinBox*, 4> profile_{};
    QComboBox* profileChooser_ = nullptr;
    QComboBox* targetChooser_ = nullptr;
    QDoubleSpinBox* targetDistance_ = nullptr;
    TTargetList* targets_ = nullptr;
    QTreeWidget* weaponList_ = nullptr;
    std::vector<TDamageProfilePreset> ownProfiles_;
    bool choosingProfile_ = false;
    std::filesystem::path profilesFile_;
    Dialogs* dialogs_ = nullptr; // the simulation's, asked for a profile's name too
    std::array<TSlotPicture*, kSlotCount> slots_{};
    std::array<TChargePicture*, kSlotCount> charges_{}; // none for the rigs
    std::map<std::string, QLabel*, std::less<>> values_;
    QProgressBar* powerGauge_ = nullptr;
    QProgressBar* cpuGauge_ = nullptr;
    QProgressBar* calibrationGauge_ = nullptr;
    QWidget* dronePanel_ = nullptr;
    QTreeWidget* droneList_ = nullptr;
    QToolButton* removeDrone_ = nullptr;
    QProgressBar* bandwidthGauge_ = nullptr;
    QProgressBar* droneBayGauge_ = nullptr;
    QWidget* bodyPanel_ = nullptr;
    QTreeWidget* bodyList_ = nullptr;
    QTabWidget* bayTabs_ = nullptr;
    QComboBox* modeChooser_ = nullptr;
    QLabel* refusal_ = nullptr;
    QLabel* problems_ = nullptr;
    QLabel* moduleName_ = nullptr;
    QTreeWidget* properties_ = nullptr;
    // The slot selected (framed; its module's or charge's properties shown).
    const TSlot* selected_ = nullptr;
    bool showingCharge_ = false;
    TSimulation* simulation_ = nullptr;
    TSimulationPage* simulationPage_ = nullptr;
    // The last drop tip, kept while the drag stays over the same slot with the same item.
    struct TDropTip
    {
        int slot = -1;
        int32_t typeID = 0;
        const TFitResult* of = nullptr;
        QString text;
    } dropTip_;
};

} // namespace kh
