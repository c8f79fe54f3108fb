#include "ui/fit_form.h"

#include "common/format.h"
#include "rules/calc.h"
#include "rules/derived.h"
#include "rules/rules.h"
#include "simulation/simulation.h"
#include "ui/fit_bridge.h"
#include "ui/pictures.h"
#include "ui/qt_text.h"
#include "ui/simulation_page.h"
#include "ui/steady_tab_widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kh {

namespace {

inline constexpr std::string_view kNoShipCaption = "<select a ship! (drag one here)>";

// Colours of the power and CPU labels: red when the fit needs more than the ship gives.
const QColor kOverColour(0xd9, 0x53, 0x4f);
const QColor kFineColour(0x3c, 0x9a, 0x48);

} // namespace

TFitForm::TFitForm(TFit& fit, TGameData& data, TFitBridge& bridge, TFitHistory& history, TPictureBook& pictures,
                   QWidget* parent)
    : QWidget(parent), fit_(fit), data_(data), history_(history), pictures_(pictures)
{
    setObjectName("FitForm");
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);

    auto* layout = new QVBoxLayout(this);
    // Tight margins: on a laptop's screen every row counts.
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);
    auto* header = new QHBoxLayout;
    shipIcon_ = new QLabel(this);
    shipIcon_->setTextFormat(Qt::PlainText);
    shipIcon_->setObjectName("imgShip");
    shipIcon_->setFixedSize(32, 32);
    shipName_ = new QLabel(this);
    shipName_->setTextFormat(Qt::PlainText);
    shipName_->setObjectName("lblShipName");
    QFont big = shipName_->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    shipName_->setFont(big);
    header->addWidget(shipIcon_);
    header->addWidget(shipName_);
    header->addWidget(MakeModeChooser());
    // The fit's name, edited in place (one undoable change when the editing ends).
    fitName_ = new QLineEdit(this);
    fitName_->setObjectName("edFitName");
    fitName_->setToolTip("the fit's name: saved with it, copied with it as text");
    fitName_->setMaxLength(100);
    fitName_->setMinimumWidth(80);
    fitName_->setFrame(false);
    QFont nameFont = fitName_->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.15);
    fitName_->setFont(nameFont);
    header->addSpacing(8);
    header->addWidget(fitName_, 1);
    layout->addLayout(header);
    connect(fitName_, &QLineEdit::editingFinished, this, [this] {
        const std::string name = FromQ(fitName_->text().trimmed());
        if (fit_.ActiveShip() && name != fit_.Name())
            history_.Run([&] { fit_.SetName(name); });
    });

    // The slots stay in view on both tabs: the simulation is run by clicking them.

    // The slots: three rows of eight and the rigs' row of three.
    auto* slotBox = new QGroupBox("Slots", this);
    slotBox->setObjectName("pnSlots");
    slotPanel_ = slotBox;
    auto* slotGrid = new QGridLayout(slotBox);
    // The slots keep their size: the box never squeezes a picture.
    slotGrid->setSizeConstraint(QLayout::SetMinimumSize);
    slotGrid->setHorizontalSpacing(4);
    slotGrid->setVerticalSpacing(2);
    const char* rowCaptions[] = {"High", "Medium", "Low", "Rigs"};
    for (int t = 0; t < kSlotRows; ++t) {
        auto* caption = new QLabel(rowCaptions[t], slotBox);
        caption->setTextFormat(Qt::PlainText);
        slotGrid->addWidget(caption, t * 2, 0, 2, 1);
        for (int n = 1; n <= kSlotsPerRow; ++n) {
            const TSlot& s = fit_.Slot(t, n);
            auto* cell = new QWidget(slotBox);
            auto* cellLayout = new QVBoxLayout(cell);
            cellLayout->setContentsMargins(0, 0, 0, 0);
            cellLayout->setSpacing(0);
            auto* picture = new TSlotPicture(*this, s, cell);
            slots_[static_cast<size_t>(s.Index())] = picture;
            cellLayout->addWidget(picture, 0, Qt::AlignHCenter);
            // Every module that loads a charge (a weapon's ammunition, a script, a booster's
            // charge, paste, a bomb) shows it as a badge in the slot's lower left corner, so a
            // charge loaded moves nothing.
            if (t != kSlotRig) {
                auto* charge = new TChargePicture(*this, s, picture);
                charge->move(0, picture->height() - charge->height());
                charges_[static_cast<size_t>(s.Index())] = charge;
            }
            slotGrid->addWidget(cell, t * 2, n, 2, 1);
            // No hull has more rig slots: the row keeps to them.
            cell->setVisible(t != kSlotRig || n <= kMostRigSlots);
        }
    }
    slotBox->setMinimumSize(slotBox->sizeHint());
    auto* slotRow = new QHBoxLayout;
    slotRow->addWidget(slotBox);
    // The drone bay and what the pilot brings share the place beside the slots, a tab each.
    bayTabs_ = new QTabWidget(this);
    bayTabs_->setObjectName("bayTabs");
    bayTabs_->setDocumentMode(true);
    bayTabs_->addTab(MakeDronePanel(), "Drones");
    bayTabs_->addTab(MakeBodyPanel(), "Implants");
    slotRow->addWidget(bayTabs_, 1);
    layout->addLayout(slotRow);
    refusal_ = new QLabel(this);
    refusal_->setTextFormat(Qt::PlainText);
    refusal_->setObjectName("lblRefusal");
    refusal_->setWordWrap(true);
    QPalette refusalPalette = refusal_->palette();
    refusalPalette.setColor(QPalette::WindowText, kOverColour);
    refusal_->setPalette(refusalPalette);
    refusal_->hide();
    layout->addWidget(refusal_);
    // What the fit puts over a limit (CPU, hardpoints, drones in space, ...): fitted all the same.
    problems_ = new QLabel(this);
    problems_->setTextFormat(Qt::PlainText);
    problems_->setObjectName("lblProblems");
    problems_->setWordWrap(true);
    problems_->setPalette(refusalPalette);
    problems_->hide();
    layout->addWidget(problems_);

    tabs_ = new TSteadyTabWidget(this);
    tabs_->setObjectName("fitTabs");
    layout->addWidget(tabs_, 1);
    auto* page = new QWidget(tabs_);
    page->setObjectName("tabFit");
    tabs_->addTab(page, "Fit");
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(4, 4, 4, 4);
    // Three columns side by side: the ship's values, what players compare a fit by (with the
    // weapons), the selected module's properties.
    grid->addWidget(MakeStatsPanel(page), 0, 0, Qt::AlignTop);
    grid->addWidget(MakeDerivedPanel(page), 0, 1, Qt::AlignTop);

    // The property list of the selected module or charge.
    auto* propertyBox = new QGroupBox("Module properties", page);
    propertyBox->setMinimumWidth(160);
    auto* propertyLayout = new QVBoxLayout(propertyBox);
    moduleName_ = new QLabel(propertyBox);
    moduleName_->setTextFormat(Qt::PlainText);
    moduleName_->setObjectName("lblModuleName");
    // A long module name must not widen the box and move the slots beside it.
    moduleName_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    propertyLayout->addWidget(moduleName_);
    properties_ = new QTreeWidget(propertyBox);
    properties_->setObjectName("propertyList");
    // The list takes the height of the values beside it; it asks for none of its own.
    properties_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    properties_->setMinimumHeight(properties_->fontMetrics().height() * 6);
    properties_->setHeaderLabels({"Property", "Value"});
    properties_->setRootIsDecorated(false);
    properties_->setUniformRowHeights(true);
    // The names whole (the game's are a few words) where the list is wide enough, else cut so
    // that the values stay in view; each whole as its tip.
    properties_->header()->setStretchLastSection(true);
    properties_->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    properties_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    properties_->viewport()->installEventFilter(this);
    properties_->setToolTip("a * marks a value changed by skills, the ship or the charge");
    properties_->setTextElideMode(Qt::ElideRight);
    propertyLayout->addWidget(properties_);
    grid->addWidget(propertyBox, 0, 2);
    // More width goes to the weapons' names and the properties' values.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    connect(&bridge, &TFitBridge::shipChanged, this, [this] {
        Select(nullptr); // another ship, or none: no slot of the one before stays selected
        ShowShipHeader();
        refusal_->hide(); // what was refused concerned the ship before
    });
    connect(&bridge, &TFitBridge::slotsChanged, this, [this](int index) { RefreshSlots(index); });
    connect(&bridge, &TFitBridge::dronesChanged, this, [this] { ShowDrones(); });
    connect(&bridge, &TFitBridge::bodyChanged, this, [this] { ShowBody(); });
    connect(&bridge, &TFitBridge::nameChanged, this, [this] { ShowFitName(); });
    connect(&bridge, &TFitBridge::recalculated, this, [this] {
        // A change to one slot can settle another's state (a second propulsion module held online).
        for (auto* picture : slots_)
            picture->RefreshState();
        ShowLabels();
        ShowProperties();
        ShowDerived();
        ShowDrones(); // how many of those launched fly is the rules' to say
        ShowBody();   // the pilot's implants, where the fit has none, follow the pilot
    });
    ShowShipHeader();
    RefreshSlots(-1);
    ShowDrones();
    ShowBody();
    ShowLabels();
    ShowDerived();
}

void TFitForm::ShowRefusal()
{
    const std::string& why = fit_.LastRefusal();
    refusal_->setText(ToQ(why));
    refusal_->setVisible(!why.empty());
}

void TFitForm::ShowDerived()
{
    auto set = [this](const char* id, const QString& text) {
        if (derived_[id]->text() != text)
            derived_[id]->setText(text);
    };
    if (!fit_.ActiveShip()) {
        for (auto& [id, label] : derived_)
            label->clear();
        return;
    }
    const TDamageProfile profile{static_cast<double>(profile_[0]->value()), static_cast<double>(profile_[1]->value()),
                                 static_cast<double>(profile_[2]->value()), static_cast<double>(profile_[3]->value())};
    const TDerivedTexts t = DerivedTexts(ComputeDerived(fit_, profile), fit_.DisplayShip().capacitorCapacity);
    set("dps", ToQ(t.dps));
    set("volley", ToQ(t.volley));
    set("droneDps", ToQ(t.droneDps));
    set("ehp", ToQ(t.ehp));
    set("ehpLayers", ToQ(t.ehpLayers));
    set("align", ToQ(t.align));
    set("capacitorLasts", ToQ(t.capacitor));
    set("tank", ToQ(t.tank));
    set("passiveShield", ToQ(t.passiveShield));
    set("capacitorUse", ToQ(t.capacitor.empty() ? std::string() : t.capacitorUse));
    ShowNumbers(t);
    ShowApplied();
}

void TFitForm::AttachSimulation(TSimulation& simulation, TFitBridge& bridge, Dialogs& dialogs)
{
    simulation_ = &simulation;
    dialogs_ = &dialogs;
    bridge.Attach(simulation);
    simulationPage_ = new TSimulationPage(fit_, simulation, bridge, dialogs, tabs_);
    tabs_->addTab(simulationPage_, "Simulate");
    connect(simulationPage_, &TSimulationPage::captionChanged, this,
            [this](const QString& caption) { tabs_->SetCaption(tabs_->indexOf(simulationPage_), caption); });
    connect(&bridge, &TFitBridge::simulationEvent, this, [this](TSimulationEvent kind, int) {
        if (kind == TSimulationEvent::Destroyed)
            simulation_ = nullptr;
        // A click in a simulation starts a cycle; no slot stays selected across it.
        if (kind == TSimulationEvent::Started || kind == TSimulationEvent::Stopped)
            Select(nullptr);
    });
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (!simulation_)
            return;
        if (tabs_->widget(index) == simulationPage_) {
            if (!simulationPage_->Start())
                tabs_->setCurrentIndex(0); // no ship: the message was shown, back to "Fit"
        } else if (simulation_->Running()) {
            simulationPage_->Stop();
        }
        RefreshSlots(-1);
    });
}

void TFitForm::ShowFitTab()
{
    tabs_->setCurrentIndex(0);
}

QLabel* TFitForm::ValueLabel(std::string_view id) const
{
    auto it = values_.find(id);
    return it == values_.end() ? nullptr : it->second;
}

void TFitForm::ShowShipHeader()
{
    const TShip* ship = fit_.ActiveShip();
    if (!ship) {
        shipName_->setText(ToQ(kNoShipCaption));
        shipIcon_->setPixmap(QPixmap());
        ShowFitName();
        ShowLabels();
        ShowProperties();
        return;
    }
    shipName_->setText(ToQ(Format("%s (%s)", ship->typeName, ship->groupName)));
    shipIcon_->setPixmap(pictures_.Picture("32_S" + std::to_string(ship->typeID), devicePixelRatioF()));
    ShowFitName();
}

void TFitForm::ShowFitName()
{
    const bool hasShip = fit_.ActiveShip() != nullptr;
    fitName_->setEnabled(hasShip);
    fitName_->setPlaceholderText(hasShip ? ToQ(fit_.ShownName()) : QString());
    if (!fitName_->hasFocus() && fitName_->text() != ToQ(fit_.Name()))
        fitName_->setText(ToQ(fit_.Name()));
}

void TFitForm::RefreshSlots(int slotIndex)
{
    for (int i = 0; i < kSlotCount; ++i) {
        if (slotIndex >= 0 && i != slotIndex)
            continue;
        slots_[static_cast<size_t>(i)]->Refresh();
        if (TChargePicture* charge = charges_[static_cast<size_t>(i)])
            charge->Refresh();
    }
}

void TFitForm::ShowProblems()
{
    QStringList lines;
    for (const TFitProblem& p : FitProblems(fit_))
        lines << ToQ(p.text);
    const QString text = lines.join('\n');
    if (problems_->text() != text)
        problems_->setText(text);
    problems_->setVisible(!lines.isEmpty());
}

void TFitForm::ShowLabels()
{
    ShowProblems();
    if (!fit_.ActiveShip()) {
        for (auto& [id, label] : values_)
            label->clear();
        for (QProgressBar* g : {powerGauge_, cpuGauge_, calibrationGauge_, bandwidthGauge_, droneBayGauge_}) {
            g->setRange(0, 1);
            g->setValue(0);
            g->setFormat("");
        }
        return;
    }
    const TShipLabels labels = ShowShip(fit_.Result(), fit_.clock());
    for (const TLabelRow& row : LabelRows(labels)) {
        QLabel* label = ValueLabel(row.id);
        if (!label)
            continue;
        label->setText(ToQ(row.text));
        if (row.id == "power" || row.id == "cpu" || row.id == "calibration" || row.id == "bandwidth" ||
            row.id == "droneBay") {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, row.over ? kOverColour : kFineColour);
            label->setPalette(palette);
        }
    }
    // Only what changed is set: each change of a gauge repaints it.
    auto gauge = [](QProgressBar* g, int max, int pos, const std::string& text) {
        const int top = std::max(1, max);
        if (g->maximum() != top)
            g->setRange(0, top);
        if (g->value() != std::min(pos, top))
            g->setValue(std::min(pos, top));
        if (const QString f = ToQ(text); g->format() != f)
            g->setFormat(f);
    };
    gauge(powerGauge_, labels.powerGaugeMax, labels.powerGaugePos, labels.powerGaugeText);
    gauge(cpuGauge_, labels.cpuGaugeMax, labels.cpuGaugePos, labels.cpuGaugeText);
    gauge(calibrationGauge_, labels.calibrationGauge.max, labels.calibrationGauge.pos, labels.calibrationGauge.text);
    gauge(bandwidthGauge_, labels.bandwidthGauge.max, labels.bandwidthGauge.pos, labels.bandwidthGauge.text);
    gauge(droneBayGauge_, labels.droneBayGauge.max, labels.droneBayGauge.pos, labels.droneBayGauge.text);
}

void TFitForm::ShowProperties()
{
    const TSlot* slot = selected_;
    const TModule* item = !slot ? nullptr : showingCharge_ ? slot->Charge : slot->Module;
    if (!item || !fit_.ActiveShip()) {
        properties_->clear();
        moduleName_->clear();
        return;
    }
    moduleName_->setText(ToQ(item->typeName));
    const std::vector<TPropertyRow> shown = PropertyRows(fit_.Result(), item, slot);
    // The rows are written over in place: only the cells whose text changed are repainted.
    const int count = static_cast<int>(shown.size());
    while (properties_->topLevelItemCount() > count)
        delete properties_->takeTopLevelItem(properties_->topLevelItemCount() - 1);
    QList<QTreeWidgetItem*> added;
    for (int i = 0; i < count; ++i) {
        const QString name = ToQ(shown[static_cast<size_t>(i)].name);
        const QString value = ToQ(shown[static_cast<size_t>(i)].value);
        // A changed value stands out in bold.
        QFont font = properties_->font();
        font.setBold(name.endsWith('*'));
        if (i < properties_->topLevelItemCount()) {
            QTreeWidgetItem* row = properties_->topLevelItem(i);
            row->setText(0, name);
            row->setToolTip(0, name);
            row->setText(1, value);
            row->setToolTip(1, value);
            row->setFont(0, font);
            row->setFont(1, font);
            continue;
        }
        auto* row = new QTreeWidgetItem({name, value});
        row->setToolTip(0, name);
        row->setToolTip(1, value);
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        row->setFont(0, font);
        row->setFont(1, font);
        added.push_back(row);
    }
    properties_->addTopLevelItems(added);
    FitPropertyColumns();
}

void TFitForm::FitPropertyColumns()
{
    // The names as wide as the longest, short of what the widest value needs beside them; in a
    // narrow list the two share it.
    const QAbstractItemView* view = properties_;
    const int names = view->sizeHintForColumn(0);
    const int values = view->sizeHintForColumn(1);
    const int room = properties_->viewport()->width();
    properties_->header()->resizeSection(0, std::max(40, std::min(names, std::max(room / 2, room - values))));
}

} // namespace kh
