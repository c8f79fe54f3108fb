/*
 * Fills a three-column tree from the sections of an effect log and keeps a plain text form of the
 * same page for copying. Show first compares the new page with the last one and stops when they
 * are equal. Otherwise it notes which items are open, closed and current, rebuilds the whole tree
 * and puts that state back. Items are matched across the rebuild by their caption paths, since the
 * old items are deleted.
 */
#include "ui/effect_tree.h"

#include "ui/qt_text.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QScrollBar>
#include <QSet>

namespace kh {

namespace {

// An item's key: its caption and those of the items above it.
QString KeyOf(const QTreeWidgetItem* item)
{
    // Built from the item upwards, each caption followed by a separator: "Mass" below "Ship" gives
    // Ship, separator, Mass, separator. Siblings with the same caption share a key, and so share
    // their remembered state.
    QString key;
    for (; item; item = item->parent())
        key = item->text(0) + QLatin1Char('\x1f') + key;
    return key;
}

// Uses the lines and not the rows, so the copied text is the same whether or not a section has
// columns.
QString PageText(const std::vector<TEffectLogSection>& sections)
{
    QString text;
    for (const TEffectLogSection& s : sections) {
        if (!s.heading.empty())
            text += ToQ(s.heading) + QLatin1Char('\n');
        for (const TLogLine& l : s.lines)
            text += ToQ(l.text) + QLatin1Char('\n');
    }
    return text;
}

} // namespace

TEffectTree::TEffectTree(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName("effectLog");
    setColumnCount(3);
    setHeaderLabels({"Attribute", "Value", "Internal name"});
    setUniformRowHeights(true);
    setAlternatingRowColors(true);
    header()->setSectionResizeMode(0, QHeaderView::Interactive);
    header()->setSectionResizeMode(1, QHeaderView::Interactive);
    header()->setStretchLastSection(true);
    header()->resizeSection(0, 260);
    header()->resizeSection(1, 260);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* copy = new QAction("Copy page as text", this);
    copy->setObjectName("acCopyEffects");
    // Reads text_ when triggered, so it copies the page shown at that moment.
    connect(copy, &QAction::triggered, this, [this] { QApplication::clipboard()->setText(text_); });
    addAction(copy);
}

void TEffectTree::Show(const std::vector<TEffectLogSection>& sections)
{
    QString text = PageText(sections);
    // The rows' own texts count as well: the same lines in other units are another page.
    QString rowsText;
    for (const TEffectLogSection& s : sections)
        for (const TEffectRow& r : s.rows)
            rowsText += ToQ(r.caption + '\t' + r.value + '\t' + r.detail + '\n');
    const QString page = text + QLatin1Char('\x1e') + rowsText;
    // Leaving here keeps the selection, the scroll position and the open items just as they are.
    if (page == page_)
        return;
    page_ = page;
    // Moved only now, because the comparison above still needed the text.
    text_ = std::move(text);

    // What the reader opened (an attribute) and closed (a section), and where they were.
    QSet<QString> opened;
    QSet<QString> closed;
    // A top-level item without children is not noted as closed; otherwise a section that was empty
    // would stay shut once it gets rows.
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        const bool section = !(*it)->parent();
        if (section && !(*it)->isExpanded() && (*it)->childCount() > 0)
            closed.insert(KeyOf(*it));
        else if (!section && (*it)->isExpanded())
            opened.insert(KeyOf(*it));
    }
    // Must be read before clear() deletes the items.
    const QString current = currentItem() ? KeyOf(currentItem()) : QString();
    const int scrolled = verticalScrollBar()->value();

    setUpdatesEnabled(false);
    clear();
    QTreeWidgetItem* restore = nullptr;
    for (const TEffectLogSection& s : sections) {
        // A note without a heading: its lines at the top level, as they are.
        if (s.heading.empty()) {
            for (const TLogLine& l : s.lines)
                if (!l.text.empty())
                    new QTreeWidgetItem(this, {ToQ(l.text)});
            continue;
        }
        auto* section = new QTreeWidgetItem(this, {ToQ(s.heading)});
        section->setFirstColumnSpanned(true);
        QFont bold = section->font(0);
        bold.setBold(true);
        section->setFont(0, bold);
        QTreeWidgetItem* attribute = nullptr;
        for (const TEffectRow& r : s.rows) {
            // Rows of level 0 hang on the section, deeper ones on the last level 0 row before
            // them: levels 0, 1, 1, 0 give two attributes, the first with two children. A deeper
            // row that comes first falls back to the section.
            auto* item = new QTreeWidgetItem(r.level > 0 && attribute ? attribute : section,
                                             {ToQ(r.caption), ToQ(r.value), ToQ(r.detail)});
            if (!r.line.empty())
                for (int c = 0; c < 3; ++c)
                    item->setToolTip(c, ToQ(r.line));
            if (r.level == 0)
                attribute = item;
        }
        // The rules gave no columns: the lines as they are.
        if (s.rows.empty())
            for (const TLogLine& l : s.lines)
                new QTreeWidgetItem(section, {ToQ(l.text)});
        for (int i = 0; i < section->childCount(); ++i)
            section->child(i)->setFirstColumnSpanned(s.rows.empty());
        // Sections start open and attributes start closed, unless the reader had changed them.
        section->setExpanded(!closed.contains(KeyOf(section)));
        for (int i = 0; i < section->childCount(); ++i) {
            QTreeWidgetItem* child = section->child(i);
            child->setExpanded(opened.contains(KeyOf(child)));
        }
    }
    // When several items share the key, the first in tree order becomes current.
    if (!current.isEmpty())
        for (QTreeWidgetItemIterator it(this); *it && !restore; ++it)
            if (KeyOf(*it) == current)
                restore = *it;
    if (restore)
        setCurrentItem(restore);
    // Comes after setCurrentItem, which may itself scroll the view.
    verticalScrollBar()->setValue(scrolled);
    setUpdatesEnabled(true);
}

} // namespace kh
