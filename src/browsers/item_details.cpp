/*
 * Fills the panel that describes one ship, module, charge or drone, and paints a ship's photo. The
 * constructor builds the widgets its kind needs, then ShowNothing sets the empty state. ShowShip
 * and ShowModule turn a catalogue item into text rows through helper functions and pass them to
 * ShowDescription, ShowSkills and ShowRows, each of which replaces its page's earlier contents.
 * The name, icon, slot and photo pointers stay null for kinds without that widget, so their use is
 * guarded by a null or kind test. Rules() is asked anew at each show, so rules loaded after the
 * panel was built are picked up.
 */
#include "browsers/item_details.h"

#include "catalogue/ammo_tree.h"
#include "catalogue/module_list.h"
#include "catalogue/ship_tree.h"
#include "common/numbers.h"
#include "ui/pictures.h"
#include "ui/qt_text.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kh {

namespace {

// Red and green that read on light and dark lists alike.
const QColor kLacking(0xd0, 0x30, 0x30);
const QColor kTrained(0x2e, 0x9e, 0x48);

QTreeWidget* MakeList(const QStringList& columns, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setHeaderLabels(columns);
    // The lists have one flat level, so no space is kept for expand arrows. Uniform heights let Qt
    // measure one row for all of them, which holds only while every row is equally high.
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setStretchLastSection(true);
    return list;
}

} // namespace

void TPhotoView::SetPhoto(const QPixmap& photo)
{
    photo_ = photo;
    // Only asks for a repaint; paintEvent draws the stored photo later, when the event loop gets
    // to it.
    update();
}

QRect TPhotoView::PhotoRect() const
{
    // The shorter side of the page decides, up to 256. A page of 300 by 200 gives a side of 200 at
    // x 50, y 0; one of 301 by 256 gives a side of 256 and an x of 45 / 2 = 22.5, rounded half to
    // even to 22.
    const int side = std::min({width(), height(), 256});
    auto offset = [side](int client) {
        return client > side ? static_cast<int>(RoundHalfEven((client - side) / 2.0)) : 0;
    };
    return QRect(offset(width()), offset(height()), side, side);
}

void TPhotoView::paintEvent(QPaintEvent*)
{
    if (photo_.isNull())
        return;
    QPainter p(this);
    // A page smaller than the photo makes drawPixmap scale it down, which looks jagged without
    // smoothing.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(PhotoRect(), photo_);
}

TItemDetails::TItemDetails(TKind kind, TPictureBook& pictures, QWidget* parent)
    : QWidget(parent), kind_(kind), pictures_(pictures)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel(kind == TKind::Ship     ? "Ship properties"
                               : kind == TKind::Module ? "Module properties"
                               : kind == TKind::Drone  ? "Drone properties"
                                                       : ToQ(kAmmoPropertiesCaption),
                               this);
    heading->setObjectName("lblHeading");
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    // A ship panel has no name row: name_, icon_ and slotPicture_ stay null there, and the show
    // methods have to allow for it.
    if (kind != TKind::Ship) {
        auto* row = new QHBoxLayout;
        icon_ = new QLabel(this);
        icon_->setTextFormat(Qt::PlainText);
        icon_->setObjectName("imgIcon");
        icon_->setFixedSize(32, 32);
        slotPicture_ = new QLabel(this);
        slotPicture_->setTextFormat(Qt::PlainText);
        slotPicture_->setObjectName("imgSlot");
        slotPicture_->setFixedSize(32, 32);
        name_ = new QLabel(ToQ(kNoneSelected), this);
        // Names come from the game's data; as plain text, a name holding markup characters is
        // shown as written instead of being read as rich text.
        name_->setTextFormat(Qt::PlainText);
        name_->setObjectName("lblName");
        name_->setWordWrap(true);
        row->addWidget(icon_);
        row->addWidget(slotPicture_);
        row->addWidget(name_, 1);
        layout->addLayout(row);
    }
    pages_ = new QTabWidget(this);
    pages_->setObjectName("pcDetails");
    properties_ = MakeList({"Property", "Value"}, pages_);
    properties_->setObjectName("lvProperties");
    properties_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    skills_ = MakeList({"Required skill", "Level"}, pages_);
    skills_->setObjectName("lvSkills");
    skills_->setColumnWidth(0, 170);
    description_ = new QPlainTextEdit(pages_);
    description_->setObjectName("mmDescription");
    description_->setReadOnly(true);
    pages_->addTab(properties_, "prop");
    pages_->addTab(skills_, "skills");
    pages_->addTab(description_, "descr");
    if (kind == TKind::Ship) {
        photo_ = new TPhotoView(pages_);
        photo_->setObjectName("imgPhoto");
        pages_->addTab(photo_, "photo");
    }
    layout->addWidget(pages_, 1);
    // Has to follow the creation of the pages, the lists and the description, as it uses them all
    // without a null test.
    ShowNothing();
    // Comes after ShowNothing, which has just written the other text into the same label.
    if (kind == TKind::Module)
        name_->setText(ToQ(kNothingShownYet));
}

bool TItemDetails::DescriptionShown() const
{
    // Asks whether the tab is offered, not whether it is the page in front, so the answer stays
    // true while another page is open.
    return pages_->isTabVisible(pages_->indexOf(description_));
}

void TItemDetails::ShowNothing()
{
    properties_->clear();
    skills_->clear();
    // An empty text also hides the description's tab.
    ShowDescription({});
    if (name_)
        name_->setText(ToQ(kNoneSelected));
}

void TItemDetails::ShowRows(const std::vector<TBrowserRow>& rows)
{
    properties_->clear();
    QList<QTreeWidgetItem*> items;
    for (const TBrowserRow& r : rows) {
        auto* item = new QTreeWidgetItem({ToQ(r.caption), ToQ(r.value)});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        items.push_back(item);
    }
    // The rows are added in one call, so the tree updates once. It owns them from here on, and the
    // next clear() deletes them.
    properties_->addTopLevelItems(items);
}

void TItemDetails::ShowSkills(const std::vector<TSkillRow>& rows)
{
    skills_->clear();
    QList<QTreeWidgetItem*> items;
    for (const TSkillRow& r : rows) {
        auto* item = new QTreeWidgetItem({ToQ(r.skill), ToQ(r.level)});
        // Default rows keep the list's own text colour. Red becomes kLacking and any other colour
        // kTrained, in both columns, so a new value in the enum would show as green until it is
        // handled here.
        if (r.colour != TSkillRowColour::Default) {
            const QColor c = r.colour == TSkillRowColour::Red ? kLacking : kTrained;
            item->setForeground(0, c);
            item->setForeground(1, c);
        }
        items.push_back(item);
    }
    skills_->addTopLevelItems(items);
}

void TItemDetails::ShowDescription(const std::string& text)
{
    description_->setPlainText(ToQ(text));
    // The tab is looked up by its widget, so the order of the pages can change without breaking
    // this.
    pages_->setTabVisible(pages_->indexOf(description_), !text.empty());
}

void TItemDetails::ShowShip(const TShip& ship, const TCharacter* character)
{
    if (photo_) {
        // Photos are named by type number: a ship with typeID 587 asks for "256_S587". A name the
        // picture book does not know falls back to the empty photo.
        const std::string name = "256_S" + std::to_string(ship.typeID);
        photo_->SetPhoto(pictures_.Picture(TPictureBook::Knows(name) ? name : "256_S_EMPTY", devicePixelRatioF()));
    }
    ShowDescription(ship.description);
    ShowSkills(RequiredSkillRows(ship.requiredSkills, character));
    ShowRows(ShipPropertyRows(ship, Rules()));
}

void TItemDetails::ShowModule(const TModule& module, const TCharacter* character)
{
    // Charges and modules share this method; the panel's kind, not the item, picks the slot
    // picture and the property rows. Drones take the same path as modules.
    const bool charge = kind_ == TKind::Charge;
    if (name_)
        name_->setText(ToQ(module.typeName));
    if (icon_)
        icon_->setPixmap(pictures_.Picture("B32_" + IconOf(module), devicePixelRatioF()));
    if (slotPicture_)
        slotPicture_->setPixmap(pictures_.Picture(SlotPictureName(module, charge), devicePixelRatioF()));
    // The description is fetched through the module's owner; without one the text is empty and the
    // page is hidden.
    ShowDescription(module.owner ? module.owner->DescriptionOf(module) : std::string());
    ShowSkills(RequiredSkillRows(module.requiredSkills, character));
    ShowRows(ModulePropertyRows(module, charge, Rules()));
}

} // namespace kh
