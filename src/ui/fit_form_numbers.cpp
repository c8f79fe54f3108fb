// The Fit tab's numbers: the ship's values with navigation and sensors, what players compare a fit
// by with the weapons and their reach, and the damage profile's presets (the player's own kept in a
// file of theirs).

#include "ui/fit_form.h"

#include "common/file_io.h"
#include "common/numbers.h"
#include "rules/game_rules.h"
#include "rules/rules.h"
#include "ui/dialogs.h"
#include "ui/qt_text.h"
#include "ui/target_list.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace kh {

namespace {

// Both captions double as keys: ProfileEdited finds the first by its text and ChooseProfile
// recognises the second by its own, since the first comes and goes and the second's row depends on
// how many profiles there are.
constexpr const char* kOwnProfile = "(your own weights)";
constexpr const char* kSaveProfile = "Save these weights as...";

// The captions of the ship's value labels.
const std::map<std::string, const char*, std::less<>>& Captions()
{
    // The keys are the ids that MakeStatsPanel passes to at(), which throws for an id without a
    // caption; a new value needs its line here first.
    static const std::map<std::string, const char*, std::less<>> captions = {
        {"hull", "Structure"},
        {"power", "Power grid"},
        {"cpu", "CPU"},
        {"calibration", "Calibration"},
        {"shield", "Shield"},
        {"armor", "Armor"},
        {"velocity", "Velocity"},
        {"drones", "Drone bay"},
        {"capacitor", "Capacitor"},
        {"cargo", "Cargo hold"},
        {"turrets", "Turret slots"},
        {"launchers", "Launcher slots"},
        {"recharge", "Recharge"},
        {"shieldRecharge", "Shield recharge"},
        {"maxLockedTargets", "Max targets"},
        {"scanResolution", "Scan resolution"},
        {"maxTargetRange", "Target range"},
        {"mass", "Mass"},
        {"signature", "Signature radius"},
        {"warpSpeed", "Warp speed"},
        {"sensors", "Sensor strength"},
    };
    return captions;
}

} // namespace

// Lays out a grid of four columns, caption and value twice: rows 0 to 2 hold the gauges, rows 3 to
// 11 the nine pairs, row 12 the resistances across all four. No figures are filled in here; each
// value label is filed under its id in values_ or derived_, where the code that fills it looks it
// up.
QWidget* TFitForm::MakeStatsPanel(QWidget* parent)
{
    auto* values = new QGroupBox("Fitted ship", parent);
    values->setObjectName("pnStats");
    statsPanel_ = values;
    auto* valueGrid = new QGridLayout(values);
    valueGrid->setHorizontalSpacing(10);
    valueGrid->setVerticalSpacing(2);
    int row = 0;
    // Wide enough for the common values, so a new number seldom moves the others.
    const int valueWidth = values->fontMetrics().horizontalAdvance("00000/00000");
    auto addValue = [&](const std::string& id, int column) {
        auto* caption = new QLabel(QString(Captions().at(id)) + ":", values);
        caption->setTextFormat(Qt::PlainText);
        auto* value = new QLabel(values);
        value->setTextFormat(Qt::PlainText);
        value->setObjectName(QString("lbl") + ToQ(id));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The ship's own values come from its labels; navigation and sensors from the derived numbers.
        const bool derived = id == "mass" || id == "signature" || id == "warpSpeed" || id == "sensors";
        // The ids sent to derived_ have to be the four that ShowNumbers writes first; one filed in
        // the other map would not be found there.
        if (derived)
            derived_[id] = value;
        else
            values_[id] = value;
        valueGrid->addWidget(caption, row, column);
        valueGrid->addWidget(value, row, column + 1);
    };
    struct TGaugeRow
    {
        const char* id;
        const char* name;
        const char* tip;
        QProgressBar** gauge;
    };
    for (const TGaugeRow& g :
         {TGaugeRow{"power", "gaugePower", "power grid used of the ship's", &powerGauge_},
          TGaugeRow{"cpu", "gaugeCpu", "CPU used of the ship's", &cpuGauge_},
          TGaugeRow{"calibration", "gaugeCalibration", "calibration used by the rigs", &calibrationGauge_}}) {
        addValue(g.id, 0);
        auto* gauge = new QProgressBar(values);
        gauge->setObjectName(g.name);
        gauge->setToolTip(g.tip);
        gauge->setMaximumHeight(16);
        *g.gauge = gauge;
        valueGrid->addWidget(gauge, row, 2, 1, 2);
        ++row;
    }
    const char* pairs[][2] = {{"hull", "velocity"},
                              {"shield", "shieldRecharge"},
                              {"armor", "cargo"},
                              {"capacitor", "recharge"},
                              {"turrets", "launchers"},
                              {"drones", "maxLockedTargets"},
                              {"scanResolution", "maxTargetRange"},
                              {"mass", "signature"},
                              {"warpSpeed", "sensors"}};
    for (const auto& pair : pairs) {
        addValue(pair[0], 0);
        addValue(pair[1], 2);
        ++row;
    }
    // The resistances: shield, armor and hull against the four damage types.
    auto* resistances = new QGridLayout;
    resistances->setHorizontalSpacing(10);
    resistances->setVerticalSpacing(2);
    // These are parts of the label ids and are not shown; the captions in the next array are, so
    // both must keep the same order.
    const char* damage[] = {"Em", "Thermal", "Kinetic", "Explosive"};
    const char* damageCaptions[] = {"EM", "Thermal", "Kinetic", "Explosive"};
    for (int d = 0; d < 4; ++d) {
        auto* head = new QLabel(damageCaptions[d], values);
        head->setTextFormat(Qt::PlainText);
        head->setAlignment(Qt::AlignRight);
        resistances->addWidget(head, 0, d + 1);
    }
    const char* layers[] = {"shield", "armor", "hull"};
    const char* layerCaptions[] = {"Shield resists", "Armor resists", "Hull resists"};
    for (int l = 0; l < 3; ++l) {
        resistances->addWidget(new QLabel(layerCaptions[l], values), l + 1, 0);
        for (int d = 0; d < 4; ++d) {
            // Layer and damage joined make the id: l = 1 and d = 2 give "armorKinetic" at row 2,
            // column 3, as row 0 and column 0 are taken by the headings.
            const std::string id = std::string(layers[l]) + damage[d];
            auto* value = new QLabel(values);
            value->setTextFormat(Qt::PlainText);
            value->setObjectName(QString("lbl") + ToQ(id));
            value->setAlignment(Qt::AlignRight);
            value->setMinimumWidth(value->fontMetrics().horizontalAdvance("100.00 %") + 4);
            values_[id] = value;
            resistances->addWidget(value, l + 1, d + 1);
        }
    }
    valueGrid->addLayout(resistances, row, 0, 1, 4);
    // The value columns never narrower than the common values (nor than the one shown).
    valueGrid->setColumnMinimumWidth(1, valueWidth);
    valueGrid->setColumnMinimumWidth(3, valueWidth);
    return values;
}

// Builds the panel from top to bottom with derivedRow as the running grid row: the eleven figures
// and the target line take rows 0 to 11, the profile chooser 12, the weights 13 and the weapon
// list 14. It must run before ShowNumbers, ShowApplied, SetTargets or SetProfilesFile, which use
// the widgets made here without checking for them.
QWidget* TFitForm::MakeDerivedPanel(QWidget* parent)
{
    auto* derivedBox = new QGroupBox("Damage, durability, agility", parent);
    derivedBox->setObjectName("pnDerived");
    derivedBox->setToolTip("damage with the damage skills and the hull's bonuses; effective hit points of shield, "
                           "armor and hull for the damage profile below; the capacitor with every module that "
                           "uses it running");
    auto* derivedGrid = new QGridLayout(derivedBox);
    derivedGrid->setHorizontalSpacing(6);
    derivedGrid->setVerticalSpacing(2);
    struct TDerivedRow
    {
        const char* id;
        const char* caption;
        // Null for a figure that gets no tip here; ShowApplied writes its own for "applied".
        const char* tip;
    };
    const TDerivedRow derivedRows[] = {
        {"dps", "DPS:", nullptr},
        {"volley", "Volley:", nullptr},
        {"droneDps", "Drone DPS:", "of the damage above, what the launched drones do"},
        {"applied", "Applied:", nullptr},
        {"ehp", "EHP:", nullptr},
        {"ehpLayers", "Layers:", "effective hit points of the shield / armor / hull"},
        {"tank", "Tank:", "hit points repaired or boosted per second by the modules running"},
        {"passiveShield", "Regen:", "the shield's passive recharge at its peak (a quarter of the way up)"},
        {"align", "Align time:", nullptr},
        {"capacitorLasts", "Capacitor:", nullptr},
        {"capacitorUse", "Cap use:", "capacitor used per second by every module that uses it, running"}};
    int derivedRow = 0;
    for (const TDerivedRow& r : derivedRows) {
        derivedGrid->addWidget(new QLabel(r.caption, derivedBox), derivedRow, 0);
        auto* value = new QLabel(derivedBox);
        value->setTextFormat(Qt::PlainText);
        value->setObjectName(QString("lbl") + r.id);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        if (r.tip)
            value->setToolTip(r.tip);
        derived_[r.id] = value;
        derivedGrid->addWidget(value, derivedRow++, 1, 1, 4);
        // Done inside the loop so that the target line takes the row right after its figure:
        // "applied" is on row 3, the target on 4, "ehp" on 5.
        if (std::string_view(r.id) == "applied") {
            // The target the damage lands on and its distance, under it.
            derivedGrid->addWidget(new QLabel("Target:", derivedBox), derivedRow, 0);
            derivedGrid->addWidget(MakeTargetChooser(derivedBox), derivedRow++, 1, 1, 4);
        }
    }
    // The damage profile the EHP is weighed by: a preset or the player's own weights, the four
    // under their damage types.
    derivedGrid->addWidget(new QLabel("EHP profile:", derivedBox), derivedRow, 0);
    derivedGrid->addWidget(MakeProfileChooser(derivedBox), derivedRow++, 1, 1, 4);
    const char* profileNames[] = {"EM", "thermal", "kinetic", "explosive"};
    const char* profileHeads[] = {"EM", "Therm", "Kin", "Exp"};
    auto* weights = new QGridLayout;
    weights->setHorizontalSpacing(4);
    weights->setVerticalSpacing(0);
    for (int i = 0; i < 4; ++i) {
        auto* head = new QLabel(profileHeads[i], derivedBox);
        head->setAlignment(Qt::AlignCenter);
        weights->addWidget(head, 0, i);
        auto* weight = new QSpinBox(derivedBox);
        weight->setObjectName(QString("spProfile") + profileNames[i]);
        weight->setRange(0, 100);
        // Set before the signal is connected, so the starting weights of 25 do not call
        // ProfileEdited and ShowDerived on a panel half built.
        weight->setValue(25);
        weight->setToolTip(
            QString("the share of incoming %1 damage, for the effective hit points").arg(profileNames[i]));
        profile_[static_cast<size_t>(i)] = weight;
        weights->addWidget(weight, 1, i);
        weights->setColumnStretch(i, 1);
        // Runs for an edit by hand and also for each box that ChooseProfile changes; in the second
        // case ProfileEdited returns at once and only the figures are redrawn.
        connect(weight, &QSpinBox::valueChanged, this, [this] {
            ProfileEdited();
            ShowDerived();
        });
    }
    derivedGrid->addLayout(weights, derivedRow++, 0, 1, 5);
    // Each weapon (alike ones together) on two lines: its name with its charge, then its damage, its
    // reach and its application; shown while there is one.
    weaponList_ = new QTreeWidget(derivedBox);
    weaponList_->setObjectName("weaponList");
    weaponList_->setHeaderHidden(true);
    weaponList_->setColumnCount(1);
    weaponList_->setRootIsDecorated(false);
    weaponList_->setUniformRowHeights(true);
    weaponList_->setTextElideMode(Qt::ElideRight);
    weaponList_->setToolTip("each weapon with its charge: damage per second, optimal + falloff (a missile's "
                            "flight), tracking (a missile's explosion radius and velocity)");
    weaponList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    weaponList_->hide();
    derivedGrid->addWidget(weaponList_, derivedRow, 0, 1, 5);
    return derivedBox;
}

// The texts in t come ready made, while the hull's resistances and the weapons are read from
// fit_.Result(). Without a ship the resistances go blank and the weapon list is emptied and
// hidden.
void TFitForm::ShowNumbers(const TDerivedTexts& t)
{
    for (const auto& [id, text] : {std::pair{"mass", t.mass}, std::pair{"signature", t.signature},
                                   std::pair{"warpSpeed", t.warpSpeed}, std::pair{"sensors", t.sensors}})
        if (derived_[id]->text() != ToQ(text))
            derived_[id]->setText(ToQ(text));
    // The hull's resistances, which the ship's labels do not carry.
    static const char* const kDamage[] = {"Em", "Thermal", "Kinetic", "Explosive"};
    const bool shown = fit_.ActiveShip() != nullptr;
    for (size_t d = 0; d < 4; ++d) {
        // Layer 2 is the hull, and d follows the order of kDamage. The result is a fraction: 0.33
        // is shown as 33.00 %.
        const double r = fit_.Result().resistances[2][d];
        values_["hull" + std::string(kDamage[d])]->setText(shown ? ToQ(FormatFloat("0.00", r * 100) + " %")
                                                                 : QString());
    }
    const std::vector<TWeaponRow> weapons = shown ? WeaponRows(fit_.Result()) : std::vector<TWeaponRow>{};
    weaponList_->clear();
    for (const TWeaponRow& w : weapons) {
        const QString name = w.count > 1 ? QString("%1\u00d7 %2").arg(w.count).arg(ToQ(w.name)) : ToQ(w.name);
        QStringList numbers{ToQ(w.dps) + " DPS"};
        // An empty range or application is skipped, so no separator is left with nothing beside
        // it.
        for (const std::string& part : {w.range, w.application})
            if (!part.empty())
                numbers << ToQ(part);
        auto* item = new QTreeWidgetItem(weaponList_, {name + "\n" + numbers.join(" \u00b7 ")});
        item->setToolTip(0, item->text(0));
    }
    // As tall as its rows (a few at most, then it scrolls): alike weapons share a row.
    const int shownRows = std::min<int>(static_cast<int>(weapons.size()), 4);
    // Asked after the rows are in, as the hint comes from row 0; it speaks for all of them because
    // the list has uniform row heights. An empty list falls back on two text lines plus 4.
    const int rowHeight = weaponList_->topLevelItemCount() > 0 ? weaponList_->sizeHintForRow(0)
                                                               : 2 * weaponList_->fontMetrics().lineSpacing() + 4;
    // With six weapon rows only four set the height and the rest are reached by scrolling: rows of
    // 34 pixels and a frame of 1 give 4 * 34 + 2 * 1 + 2 = 140.
    weaponList_->setFixedHeight(shownRows * rowHeight + 2 * weaponList_->frameWidth() + 2);
    weaponList_->setVisible(!weapons.empty());
}

QWidget* TFitForm::MakeTargetChooser(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    targetChooser_ = new QComboBox(box);
    targetChooser_->setObjectName("cbTarget");
    // The list shows a long name whole; the panel keeps its width.
    targetChooser_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    targetChooser_->setMinimumContentsLength(4);
    targetChooser_->setToolTip("the target the applied damage is for: a built-in one or one of your own (made in "
                               "the damage graphs)");
    targetDistance_ = new QDoubleSpinBox(box);
    targetDistance_->setObjectName("spTargetDistance");
    targetDistance_->setRange(0, 300);
    targetDistance_->setDecimals(0);
    targetDistance_->setSingleStep(1);
    targetDistance_->setValue(10);
    targetDistance_->setSuffix(" km");
    targetDistance_->setToolTip("the target's distance, surface to surface; it moves across at its speed");
    layout->addWidget(targetChooser_, 1);
    layout->addWidget(targetDistance_);
    // The activated signal comes only from a choice by the user, so refilling the chooser computes
    // nothing; SetTargets and its handler call ShowApplied themselves.
    connect(targetChooser_, &QComboBox::activated, this, [this] { ShowApplied(); });
    connect(targetDistance_, &QDoubleSpinBox::valueChanged, this, [this] { ShowApplied(); });
    // While targets_ is still null the built-in targets fill the chooser; SetTargets replaces them
    // with the list it is given.
    FillTargetChooser();
    return box;
}

void TFitForm::SetTargets(TTargetList& targets)
{
    // Only the address is kept, so the list has to live as long as the form uses it.
    targets_ = &targets;
    connect(&targets, &TTargetList::changed, this, [this] {
        // Refilled before the figure is computed: ChosenTarget takes the chooser's row as an index
        // into the list, so the rows must match the list first.
        FillTargetChooser();
        ShowApplied();
    });
    FillTargetChooser();
    ShowApplied();
}

void TFitForm::FillTargetChooser()
{
    // Remembered by name, as a row number could mean another target once the list has changed.
    const QString current = targetChooser_->currentText();
    const QSignalBlocker quiet(targetChooser_);
    targetChooser_->clear();
    for (const TTargetProfile& t : targets_ ? targets_->All() : BuiltInTargets())
        targetChooser_->addItem(ToQ(t.name));
    // The one chosen stays chosen; the first time, a cruiser-sized target.
    const int at = targetChooser_->findText(current.isEmpty() ? ToQ(FindBuiltInTarget("cruiser")->name) : current);
    // findText gives -1 for a name that is gone, which becomes 0, the first target.
    targetChooser_->setCurrentIndex(std::max(at, 0));
}

// Gives a pointer into the list itself, to be used at once and not kept over a change of the list.
// It is null only when the row lies past the list's end, as with an empty one.
const TTargetProfile* TFitForm::ChosenTarget() const
{
    const auto& all = targets_ ? targets_->All() : BuiltInTargets();
    const auto at = static_cast<size_t>(std::max(targetChooser_->currentIndex(), 0));
    return at < all.size() ? &all[at] : nullptr;
}

void TFitForm::ShowApplied()
{
    QLabel* label = derived_.at("applied");
    const TTargetProfile* target = ChosenTarget();
    // Empty without a ship, without a target or when DamageDealersOf gives nothing. All three end
    // in the branch below, which shows "n/a" if there is a ship and a blank if there is none.
    const std::optional<TDamageDealers> dealers =
        fit_.ActiveShip() && target ? DamageDealersOf(fit_.Result()) : std::nullopt;
    targetChooser_->setEnabled(dealers.has_value());
    targetDistance_->setEnabled(dealers.has_value());
    if (!dealers) {
        label->setText(fit_.ActiveShip() ? "n/a" : "");
        label->setToolTip("applied damage is computed by the game's rules");
        return;
    }
    const double km = targetDistance_->value();
    // Kilometres become metres, 10 to 10000, and the target's own velocity serves as its speed
    // across.
    const TAppliedDamage a = AppliedDamage(*dealers, *target, {km * 1000, target->velocity});
    label->setText(ToQ(FormatFloat("0.0", a.Total())));
    QStringList parts;
    // Only what does damage is named, as in "120.5 turrets, 30.0 drones". If all four are 0 the
    // list stays empty and the tip says that nothing reaches the target.
    for (const auto& [what, dps] : {std::pair{"turrets", a.turret}, std::pair{"missiles", a.missile},
                                    std::pair{"other weapons", a.other}, std::pair{"drones", a.drone}})
        if (dps > 0)
            parts << QString("%1 %2").arg(ToQ(FormatFloat("0.0", dps)), what);
    // All four texts go into one arg call, so a percent sign with a digit in a target's name is
    // not taken for a place marker.
    label->setToolTip(QString("damage per second landing on the %1 target at %2 km, moving across at %3 m/s%4")
                          .arg(ToQ(target->name), ToQ(FormatFloat("0.#", km)), ToQ(FormatFloat("0", target->velocity)),
                               parts.isEmpty() ? QString(": nothing reaches it") : ": " + parts.join(", ")));
}

// Holds just the presets at first; the saved profiles and the entry for saving come with
// FillProfileChooser.
QWidget* TFitForm::MakeProfileChooser(QWidget* parent)
{
    profileChooser_ = new QComboBox(parent);
    profileChooser_->setObjectName("cbDamageProfile");
    // A long name does not widen the panel: the list shows it whole.
    profileChooser_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    profileChooser_->setMinimumContentsLength(8);
    profileChooser_->setToolTip("the damage the effective hit points are weighed by: a preset, the common pirate "
                                "factions' damage, or weights of your own (saved for the next time)");
    for (const TDamageProfilePreset& p : DamageProfilePresets())
        profileChooser_->addItem(ToQ(p.name));
    connect(profileChooser_, &QComboBox::activated, this, [this](int index) { ChooseProfile(index); });
    return profileChooser_;
}

void TFitForm::SetProfilesFile(std::filesystem::path file)
{
    profilesFile_ = std::move(file);
    // A file that cannot be read counts as an empty text, and no message is shown.
    ownProfiles_ = ReadDamageProfiles(ReadFileBytes(profilesFile_).value_or(std::string()));
    FillProfileChooser();
}

void TFitForm::FillProfileChooser()
{
    {
        const QSignalBlocker quiet(profileChooser_);
        profileChooser_->clear();
        // The order of presets, saved profiles and the save entry is what lets ProfileEdited use
        // its match as a row number.
        for (const TDamageProfilePreset& p : DamageProfilePresets())
            profileChooser_->addItem(ToQ(p.name));
        for (const TDamageProfilePreset& p : ownProfiles_)
            profileChooser_->addItem(ToQ(p.name));
        profileChooser_->addItem(kSaveProfile);
    }
    // Clearing has dropped the selection and the entry for the player's own weights; ProfileEdited
    // restores what fits the boxes.
    ProfileEdited();
}

void TFitForm::ChooseProfile(int index)
{
    const auto& presets = DamageProfilePresets();
    const auto at = static_cast<size_t>(index);
    if (profileChooser_->itemText(index) == kSaveProfile) {
        SaveProfile();
        return;
    }
    const TDamageProfilePreset* p = at < presets.size()                         ? &presets[at]
                                    : at - presets.size() < ownProfiles_.size() ? &ownProfiles_[at - presets.size()]
                                                                                : nullptr;
    if (!p)
        return;
    // The four boxes change one after the other. Going from 25, 25, 25, 25 to 50, 50, 0, 0 passes
    // through 50, 25, 25, 25, and without the flag ProfileEdited would set the chooser by that
    // halfway state.
    choosingProfile_ = true;
    for (size_t i = 0; i < 4; ++i)
        profile_[i]->setValue(p->weights[i]);
    choosingProfile_ = false;
    ProfileEdited();
    ShowDerived();
}

void TFitForm::ProfileEdited()
{
    if (choosingProfile_ || !profileChooser_)
        return;
    // The chooser names the profile the weights are, or says they are the player's own.
    std::array<int, 4> weights{};
    for (size_t i = 0; i < 4; ++i)
        weights[i] = profile_[i] ? profile_[i]->value() : 0;
    // Counts through the presets and on through the saved profiles; the first with the same four
    // weights wins. With 5 presets the second saved profile is 5 + 1 = 6, which is also its row.
    int match = -1;
    const auto& presets = DamageProfilePresets();
    for (size_t i = 0; i < presets.size() + ownProfiles_.size() && match < 0; ++i)
        if ((i < presets.size() ? presets[i] : ownProfiles_[i - presets.size()]).weights == weights)
            match = static_cast<int>(i);
    const QSignalBlocker quiet(profileChooser_);
    const int own = profileChooser_->findText(kOwnProfile);
    if (match >= 0) {
        // The entry for own weights sits on row 0 and pushes each profile down by one, so it has
        // to go before match can serve as a row.
        if (own >= 0)
            profileChooser_->removeItem(own);
        profileChooser_->setCurrentIndex(match);
        return;
    }
    if (own < 0)
        profileChooser_->insertItem(0, kOwnProfile);
    profileChooser_->setCurrentIndex(profileChooser_->findText(kOwnProfile));
}

void TFitForm::SaveProfile()
{
    std::string name;
    if (dialogs_ && dialogs_->InputBox("Save damage profile", "the profile's name", name) && !name.empty()) {
        TDamageProfilePreset p{name, {}};
        for (size_t i = 0; i < 4; ++i)
            p.weights[i] = profile_[i]->value();
        // A saved profile of the same name is replaced, and the new one goes to the end of the
        // list.
        std::erase_if(ownProfiles_, [&](const TDamageProfilePreset& o) { return o.name == p.name; });
        ownProfiles_.push_back(p);
        // Kept for the next run in the player's file (without one, for this run).
        std::string why;
        // The whole list is written each time, not just the new profile. If writing fails the
        // reason is shown and the profile stays in ownProfiles_ for this run.
        if (!profilesFile_.empty() && !WriteFileAtomic(profilesFile_, WriteDamageProfiles(ownProfiles_), &why))
            dialogs_->ShowMessage(why);
    }
    // Runs even when nothing was saved, as the chooser still stands on the save entry and has to
    // go back to naming the weights. A new profile with the weights of a preset shows under the
    // preset's name, the first match.
    FillProfileChooser();
}

} // namespace kh
