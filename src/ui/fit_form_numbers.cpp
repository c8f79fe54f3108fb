// The Fit tab's further numbers: navigation and targeting, the weapons with their reach, and the
// damage profile's presets (the player's own kept in a file of theirs).

#include "ui/fit_form.h"

#include "common/file_io.h"
#include "common/numbers.h"
#include "rules/rules.h"
#include "ui/dialogs.h"
#include "ui/qt_text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kh {

namespace {

constexpr const char* kOwnProfile = "(your own weights)";
constexpr const char* kSaveProfile = "Save these weights as...";

} // namespace

QWidget* TFitForm::MakeNumbersPanel(QWidget* parent)
{
    auto* box = new QGroupBox("Navigation, targeting, weapons", parent);
    box->setObjectName("pnNumbers");
    auto* layout = new QVBoxLayout(box);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(2);
    const char* rows[][2] = {{"mass", "Mass:"}, {"signature", "Signature radius:"}, {"warpSpeed", "Warp speed:"},
                             {"sensors", "Sensor strength:"}};
    for (int i = 0; i < 4; ++i) {
        auto* caption = new QLabel(rows[i][1], box);
        auto* value = new QLabel(box);
        value->setTextFormat(Qt::PlainText);
        value->setObjectName(QString("lbl") + rows[i][0]);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        derived_[rows[i][0]] = value;
        grid->addWidget(caption, i / 2, (i % 2) * 2);
        grid->addWidget(value, i / 2, (i % 2) * 2 + 1);
    }
    layout->addLayout(grid);
    weaponList_ = new QTreeWidget(box);
    weaponList_->setObjectName("weaponList");
    weaponList_->setHeaderLabels({"Weapon", "Range", "Tracking / explosion", "DPS"});
    weaponList_->setRootIsDecorated(false);
    weaponList_->setUniformRowHeights(true);
    weaponList_->setToolTip("each weapon with its charge: optimal + falloff (a missile's flight), tracking (a "
                            "missile's explosion radius and velocity) and damage per second");
    weaponList_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 4; ++c)
        weaponList_->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    weaponList_->setMinimumHeight(weaponList_->fontMetrics().height() * 5);
    weaponList_->setMaximumHeight(weaponList_->fontMetrics().height() * 10);
    layout->addWidget(weaponList_);
    return box;
}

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
        const double r = fit_.Result().resistances[2][d];
        values_["hull" + std::string(kDamage[d])]->setText(shown ? ToQ(FormatFloat("0.00", r * 100) + " %")
                                                                 : QString());
    }
    const std::vector<TWeaponRow> weapons = shown ? WeaponRows(fit_.Result()) : std::vector<TWeaponRow>{};
    weaponList_->clear();
    for (const TWeaponRow& w : weapons) {
        auto* item = new QTreeWidgetItem(weaponList_, {ToQ(w.name), ToQ(w.range), ToQ(w.application), ToQ(w.dps)});
        item->setToolTip(0, ToQ(w.name));
        for (int c = 1; c < 4; ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
}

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
    ownProfiles_ = ReadDamageProfiles(ReadFileBytes(profilesFile_).value_or(std::string()));
    FillProfileChooser();
}

void TFitForm::FillProfileChooser()
{
    {
        const QSignalBlocker quiet(profileChooser_);
        profileChooser_->clear();
        for (const TDamageProfilePreset& p : DamageProfilePresets())
            profileChooser_->addItem(ToQ(p.name));
        for (const TDamageProfilePreset& p : ownProfiles_)
            profileChooser_->addItem(ToQ(p.name));
        profileChooser_->addItem(kSaveProfile);
    }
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
    const TDamageProfilePreset* p = at < presets.size()                        ? &presets[at]
                                    : at - presets.size() < ownProfiles_.size() ? &ownProfiles_[at - presets.size()]
                                                                                : nullptr;
    if (!p)
        return;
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
    int match = -1;
    const auto& presets = DamageProfilePresets();
    for (size_t i = 0; i < presets.size() + ownProfiles_.size() && match < 0; ++i)
        if ((i < presets.size() ? presets[i] : ownProfiles_[i - presets.size()]).weights == weights)
            match = static_cast<int>(i);
    const QSignalBlocker quiet(profileChooser_);
    const int own = profileChooser_->findText(kOwnProfile);
    if (match >= 0) {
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
        std::erase_if(ownProfiles_, [&](const TDamageProfilePreset& o) { return o.name == p.name; });
        ownProfiles_.push_back(p);
        // Kept for the next run in the player's file (without one, for this run).
        std::string why;
        if (!profilesFile_.empty() && !WriteFileAtomic(profilesFile_, WriteDamageProfiles(ownProfiles_), &why))
            dialogs_->ShowMessage(why);
    }
    FillProfileChooser();
}

} // namespace kh
