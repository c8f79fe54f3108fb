/*
 * Shows a folder of ship set-ups as a tree with the chosen entry's details beside it, and can put
 * a set-up into the fit. BuildLibrary loads the folder and gives each tree row the index of its
 * node in library_. A change of the current row sends that index to ShowLibraryItem, which fills
 * the fields and leaves behind the state the actions need: selected_ for UseSetup and linkTarget_
 * for OpenLink. The two link labels are ordinary labels, so their clicks arrive through
 * eventFilter.
 */
#include "browsers/library/library_form.h"

#include "characters/sibling.h"
#include "common/format.h"
#include "formats/setup_file.h"
#include "ui/dialogs.h"
#include "ui/qt_text.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kh {

namespace {

// Read-only rather than disabled, so the text can still be selected and copied. The caller places
// the field in a layout.
QLineEdit* ReadOnlyField(const QString& name, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setReadOnly(true);
    return field;
}

// A label that reads as a link: underlined, with the hand cursor while enabled.
QLabel* MakeLinkLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(name);
    QFont f = label->font();
    f.setUnderline(true);
    label->setFont(f);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

} // namespace

TShipLibraryForm::TShipLibraryForm(TBrowserContext& context, TOpener& opener, QWidget* parent)
    : QDialog(parent), context_(context), opener_(opener)
{
    setObjectName("ShipLibraryForm");
    setWindowTitle(ToQ(kLibraryCaption));
    setModal(true);
    resize(820, 520);
    auto* layout = new QVBoxLayout(this);
    auto* split = new QSplitter(this);
    tree_ = new QTreeWidget(split);
    tree_->setObjectName("tvLibrary");
    tree_->setHeaderHidden(true);
    auto* details = new QWidget(split);
    auto* form = new QFormLayout(details);
    name_ = ReadOnlyField("edName", details);
    form->addRow("name", name_);
    shipLabel_ = new QLabel("ship", details);
    shipLabel_->setTextFormat(Qt::PlainText);
    shipLabel_->setObjectName("lblShip");
    ship_ = ReadOnlyField("edShip", details);
    form->addRow(shipLabel_, ship_);
    author_ = ReadOnlyField("edAuthor", details);
    form->addRow("author", author_);
    description_ = new QPlainTextEdit(details);
    description_->setObjectName("memoDesc");
    description_->setReadOnly(true);
    form->addRow("description", description_);
    modulesLabel_ = new QLabel("fitted modules", details);
    modulesLabel_->setTextFormat(Qt::PlainText);
    slots_ = new QTreeWidget(details);
    slots_->setObjectName("slots");
    slots_->setHeaderLabels({"Slot", "Module"});
    slots_->setRootIsDecorated(false);
    slots_->header()->setStretchLastSection(true);
    form->addRow(modulesLabel_);
    form->addRow(slots_);
    // The link starts disabled and is enabled by ShowLibraryItem when the chosen entry has a link
    // to open.
    link_ = MakeLinkLabel("lblLink", ToQ(kLinkIdle), details);
    link_->setEnabled(false);
    // A QLabel has no clicked signal, so the dialog watches the label's mouse events itself.
    link_->installEventFilter(this);
    form->addRow(link_);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    layout->addWidget(split, 1);

    auto* bottom = new QHBoxLayout;
    contribute_ = MakeLinkLabel("Label2", ToQ(kContribute), this);
    contribute_->installEventFilter(this);
    bottom->addWidget(contribute_);
    bottom->addStretch(1);
    useSetup_ = new QPushButton("Use Setup", this);
    useSetup_->setObjectName("btnUSeSetup");
    useSetup_->setEnabled(false);
    bottom->addWidget(useSetup_);
    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    bottom->addWidget(ok);
    layout->addLayout(bottom);

    // The row carries its node's index in UserRole. No current row, as after the tree is cleared,
    // is passed on as -1.
    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { ShowLibraryItem(item ? item->data(0, Qt::UserRole).toInt() : -1); });
    connect(useSetup_, &QPushButton::clicked, this, [this] { UseSetup(); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Puts the fields into their empty state. It has to stay last, since it writes to nearly all
    // the widgets made above.
    ShowLibraryItem(-1);
}

void TShipLibraryForm::BuildLibrary(const std::filesystem::path& folder)
{
    // The kh:: is needed: inside the class the plain name means this method, which hides the free
    // function.
    library_ = kh::BuildLibrary(folder);
    tree_->clear();
    // Maps a node's index to its tree row, so that a child can find its parent's row.
    std::vector<QTreeWidgetItem*> items(library_.nodes.size(), nullptr);
    // Nodes are made parents first, so one pass in node order fills the tree.
    for (size_t i = 0; i < library_.nodes.size(); ++i) {
        const TLibrary::TNode& n = library_.nodes[i];
        // A negative parent marks a top-level node. Any other parent must have a lower index than
        // its child, or its entry in items would still be null here.
        auto* item =
            n.parent < 0 ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(items[static_cast<size_t>(n.parent)]);
        item->setText(0, ToQ(n.caption));
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        if (n.kind == TLibrary::TKind::Category) {
            QFont f = item->font(0);
            f.setBold(true);
            item->setFont(0, f);
        }
        items[i] = item;
    }
    // Only the top level is opened; deeper branches stay closed until the player opens them.
    for (int top : library_.topLevel)
        items[static_cast<size_t>(top)]->setExpanded(true);
    // Reported once the tree is filled, one message for each problem, so a bad entry does not keep
    // the others from being shown.
    for (const std::string& problem : library_.problems)
        context_.dialogs.ShowMessage(problem);
}

void TShipLibraryForm::ShowLibraryItem(int node)
{
    const TLibraryDetails d =
        kh::ShowLibraryItem(library_, node, context_.session.Data().ships, context_.session.Data().modules);
    link_->setToolTip({});
    // The link and the button are switched off first and come back only if the new entry supports
    // them, so nothing carries over from the entry shown before.
    link_->setEnabled(false);
    useSetup_->setEnabled(false);
    name_->setText(ToQ(d.name));
    ship_->setText(ToQ(d.ship));
    author_->setText(ToQ(d.author));
    description_->setPlainText(ToQ(d.description));
    slots_->clear();
    linkTarget_ = d.linkTarget;
    // An entry without a caption of its own leaves the label's text as it was.
    if (!d.linkCaption.empty())
        link_->setText(ToQ(d.linkCaption));
    link_->setEnabled(d.linkEnabled);
    // The tooltip shows the real target, which the caption need not reveal.
    if (d.linkEnabled)
        link_->setToolTip(ToQ(d.linkTarget));
    shipLabel_->setText(ToQ(d.shipLabel));
    modulesLabel_->setVisible(d.showModules);
    // selected_ changes only when the entry is a set-up and otherwise keeps the last one. The
    // button's enabled state is what tells whether it belongs to the entry on show.
    if (d.setup) {
        selected_ = d.setup;
        useSetup_->setEnabled(true);
    }
    for (const auto& [slot, module] : d.modules)
        new QTreeWidgetItem(slots_, {ToQ(slot), ToQ(module)});
}

bool TShipLibraryForm::UseSetup()
{
    // Checks the button as well as the pointer, because selected_ outlives a move to an entry that
    // is no set-up. While the fit is simulating, nothing is applied.
    if (!selected_ || !useSetup_->isEnabled() || context_.fit.Simulating())
        return false;
    // Starts as false, so the result is also false if the history never gets to run the change.
    bool applied = false;
    const TGameData& data = context_.session.Data();
    std::vector<std::string> leftOut;
    // The change goes through the history so that it can be undone. The lambda refers to local
    // variables and so must run before Run returns.
    context_.history.Run([&] { applied = ApplySetup(context_.fit, *selected_, data.ships, data.modules, &leftOut); });
    // A set-up taken from the library is loaded from its file, as Load Ship Template does; one the
    // fit could not take whole says what it left out and stays to be saved.
    if (applied && leftOut.empty())
        context_.fit.MarkSaved();
    if (applied && !leftOut.empty())
        context_.session.Messages().Message(Format(kSetupLeftOut, selected_->Name, JoinLeftOut(leftOut)),
                                            TMessageKind::Warning);
    return applied;
}

bool TShipLibraryForm::OpenLink()
{
    // The target comes from the library's data, so it is checked before it goes to the opener; a
    // refused target returns false and opens nothing.
    if (linkTarget_.empty() || !IsOpenableLink(linkTarget_))
        return false;
    return opener_.Open(linkTarget_);
}

void TShipLibraryForm::OpenContribute()
{
    // This path is built from the library's folder and a fixed name, so it does not pass through
    // the link check in OpenLink.
    opener_.Open((library_.folder / "contribute.html").string());
}

bool TShipLibraryForm::eventFilter(QObject* watched, QEvent* e)
{
    // Acts on the release of the left button, as a push button does. A handled click returns true
    // and goes no further; other events go on to QDialog.
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        if (watched == link_ && link_->isEnabled()) {
            OpenLink();
            return true;
        }
        if (watched == contribute_) {
            OpenContribute();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

} // namespace kh
