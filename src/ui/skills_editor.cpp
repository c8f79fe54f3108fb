/*
 * Lets a player edit a character's skill levels in a grouped tree, and take skills in as text
 * through a second dialog. The levels live in the edit object and the tree is a view of it: a
 * change goes to that object first, then Refresh rewrites the level and point columns from it. The
 * button for the selection, a double click and a typed digit all end in SetSelected, which gathers
 * the skills and hands them to SetSkills, where prerequisites are asked about. The constructor
 * builds the rows once, each with a pointer to its skill, so a search just hides rows. The import
 * dialog only collects a name and raw text and interprets neither.
 */
#include "ui/skills_editor.h"

#include "common/file_io.h"
#include "common/numbers.h"
#include "ui/dialogs.h"
#include "ui/qt_text.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

namespace kh {

namespace {

// Skill rows carry their skill under this role in column 0. Group rows leave it unset, which is
// how the two kinds are told apart.
constexpr int kSkillRole = Qt::UserRole + 1;

// Gives null for a null item and also for a group row, whose unset data converts to a null
// pointer. The cast has to mirror the const void* the constructor stored.
const TBaseSkill* SkillOf(const QTreeWidgetItem* item)
{
    return item ? static_cast<const TBaseSkill*>(item->data(0, kSkillRole).value<const void*>()) : nullptr;
}

// Indexed directly by level, so a level outside 0 to 5 would read past the array.
const char* const kRoman[] = {"0", "I", "II", "III", "IV", "V"};

} // namespace

TSkillsEditor::TSkillsEditor(const TCharacter& character, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), edit_(character), search_(new QLineEdit(this)), tree_(new QTreeWidget(this)),
      level_(new QSpinBox(this)), total_(new QLabel(this)), undo_(new QPushButton("Undo", this))
{
    setObjectName("SkillsEditor");
    setWindowTitle(QString("Skills of %1").arg(ToQ(character.name)));
    resize(560, 640);
    search_->setObjectName("edSkillSearch");
    search_->setPlaceholderText("search skills");
    search_->setClearButtonEnabled(true);
    tree_->setObjectName("skillTree");
    tree_->setColumnCount(3);
    tree_->setHeaderLabels({"Skill", "Level", "Skill points"});
    tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree_->setUniformRowHeights(true);
    // The name column takes the spare width. Without turning off the last section's stretch, the
    // points column would claim some of it too.
    tree_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    tree_->header()->setStretchLastSection(false);
    tree_->setToolTip("select skills or groups, then set their level (or type 0 to 5)");
    // Key presses reach eventFilter before the tree handles them, which is what lets digits set
    // levels.
    tree_->installEventFilter(this);
    // The skills by their groups, each group in the order of its name.
    std::map<std::string, std::vector<const TBaseSkill*>> groups;
    // The map keeps the groups in name order, and a skill without a category goes under "Other".
    for (const auto& e : character.baseSkills())
        groups[e.object->category.empty() ? std::string("Other") : e.object->category].push_back(e.object);
    for (auto& [group, skills] : groups) {
        auto* head = new QTreeWidgetItem(tree_, {ToQ(group)});
        QFont bold = head->font(0);
        bold.setBold(true);
        head->setFont(0, bold);
        // The tree does no sorting of its own here, so rows appear in the order they are added.
        std::sort(skills.begin(), skills.end(),
                  [](const TBaseSkill* a, const TBaseSkill* b) { return a->name < b->name; });
        for (const TBaseSkill* s : skills) {
            auto* row = new QTreeWidgetItem(head, {ToQ(s->name)});
            // The row holds a bare pointer and owns nothing: the skill objects must outlive the
            // dialog.
            row->setData(0, kSkillRole, QVariant::fromValue(static_cast<const void*>(s)));
            row->setTextAlignment(1, Qt::AlignCenter);
            row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    level_->setObjectName("spSkillLevel");
    // The same bounds as kRoman and the digit keys in eventFilter; widening one means widening all
    // three.
    level_->setRange(0, 5);
    level_->setValue(5);
    level_->setPrefix("level ");
    auto* setSelected = new QPushButton("Set selected", this);
    setSelected->setObjectName("btSetSelected");
    auto* setAll = new QPushButton("Set all", this);
    setAll->setObjectName("btSetAll");
    undo_->setObjectName("btUndo");
    undo_->setToolTip("takes the last change back (Ctrl+Z)");
    total_->setObjectName("lblTotalSp");
    connect(setSelected, &QPushButton::clicked, this, [this] { SetSelected(); });
    connect(setAll, &QPushButton::clicked, this, [this] { SetAll(level_->value()); });
    connect(undo_, &QPushButton::clicked, this, [this] { UndoStep(); });
    connect(new QShortcut(QKeySequence::Undo, this), &QShortcut::activated, this, [this] { UndoStep(); });
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) { Filter(t); });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) { SetSelected(); });

    auto* controls = new QHBoxLayout;
    controls->addWidget(level_);
    controls->addWidget(setSelected);
    controls->addWidget(setAll);
    controls->addWidget(undo_);
    controls->addStretch(1);
    controls->addWidget(total_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Neither button touches the edited levels. After Cancel, Levels() still returns the changes,
    // so the caller has to go by the dialog's result.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(search_);
    layout->addWidget(tree_, 1);
    layout->addLayout(controls);
    layout->addWidget(buttons);
    // The rows have only names up to here; this fills in their levels and points, and so must come
    // after they are built.
    Refresh();
}

// Walks every group, hidden rows included, and returns null when the skill has no row. Group rows
// are not compared, so asking for null does not return a heading.
QTreeWidgetItem* TSkillsEditor::RowOf(const TBaseSkill* skill) const
{
    for (int g = 0; g < tree_->topLevelItemCount(); ++g)
        for (int i = 0; i < tree_->topLevelItem(g)->childCount(); ++i)
            if (SkillOf(tree_->topLevelItem(g)->child(i)) == skill)
                return tree_->topLevelItem(g)->child(i);
    return nullptr;
}

// Rewrites every number from the edit object in one pass, keeping nothing from the previous
// display. It leaves selection, expansion and hidden rows alone, so a search stays in force after
// a level change.
void TSkillsEditor::Refresh()
{
    for (int g = 0; g < tree_->topLevelItemCount(); ++g) {
        QTreeWidgetItem* head = tree_->topLevelItem(g);
        int trained = 0;
        // Summed in 64 bits, as a group adds up many 32-bit skill totals.
        int64_t points = 0;
        for (int i = 0; i < head->childCount(); ++i) {
            QTreeWidgetItem* row = head->child(i);
            const TBaseSkill* s = SkillOf(row);
            const int level = edit_.Level(s);
            trained += level > 0 ? 1 : 0;
            const int32_t sp = SkillPointsForLevel(level, s->rank);
            points += sp;
            row->setText(1, kRoman[level]);
            row->setText(2, ToQ(FormatFloat("#,##0", sp)));
        }
        // Trained skills out of all in the group, hidden ones counted: 3 skills above level 0
        // among 12 read "3/12".
        head->setText(1, QString("%1/%2").arg(trained).arg(head->childCount()));
        head->setText(2, ToQ(FormatFloat("#,##0", static_cast<double>(points))));
    }
    total_->setText(
        QString("%1 skill points").arg(ToQ(FormatFloat("#,##0", static_cast<double>(edit_.TotalSkillPoints())))));
    undo_->setEnabled(edit_.CanUndo());
}

// Collects the prerequisites the skills lack at the new level, asks once about them all, then
// passes everything to the edit object in one call. Answering no still sets the requested skills;
// it only leaves the prerequisites as they are.
void TSkillsEditor::SetSkills(const std::vector<const TBaseSkill*>& skills, int level)
{
    std::vector<TSkillLevel> changes;
    std::vector<TSkillLevel> missing;
    for (const TBaseSkill* s : skills) {
        changes.push_back({s, level});
        // A prerequisite is left out if this same request already brings it high enough, or if it
        // is already listed at that level or higher. Setting A and B to 4 when A needs B at 3 asks
        // nothing; setting A alone lists B at 3.
        for (const TSkillLevel& m : edit_.MissingPrerequisites(s, level))
            if (std::none_of(skills.begin(), skills.end(),
                             [&](const TBaseSkill* o) { return o == m.skill && level >= m.level; }) &&
                std::none_of(missing.begin(), missing.end(),
                             [&](const TSkillLevel& o) { return o.skill == m.skill && o.level >= m.level; }))
                missing.push_back(m);
    }
    if (!missing.empty()) {
        std::string list;
        // Names at most eight so the question stays short: with 11 missing it shows 8 and then
        // "and 3 more".
        for (size_t i = 0; i < missing.size() && i < 8; ++i)
            list += (i ? ", " : "") + missing[i].skill->name + " " + kRoman[missing[i].level];
        if (missing.size() > 8)
            list += " and " + std::to_string(missing.size() - 8) + " more";
        // The prerequisites go in front, so they come before the skills that need them.
        if (dialogs_.AskYesNo("These need " + list + " first. Raise them too?"))
            changes.insert(changes.begin(), missing.begin(), missing.end());
    }
    edit_.Set(changes);
    Refresh();
}

// Turns the selected rows into a list of skills. A group row stands for its children, but those
// hidden by the search are skipped, so a level never lands on skills the player cannot see through
// their group.
void TSkillsEditor::SetSelected()
{
    std::vector<const TBaseSkill*> skills;
    for (QTreeWidgetItem* item : tree_->selectedItems()) {
        if (const TBaseSkill* s = SkillOf(item)) {
            skills.push_back(s);
            continue;
        }
        for (int i = 0; i < item->childCount(); ++i)
            if (!item->child(i)->isHidden())
                skills.push_back(SkillOf(item->child(i)));
    }
    // A group and one of its skills may both be selected, which lists that skill twice. Sorting
    // brings equal pointers together, since unique drops only neighbours.
    std::sort(skills.begin(), skills.end());
    skills.erase(std::unique(skills.begin(), skills.end()), skills.end());
    if (!skills.empty())
        SetSkills(skills, level_->value());
}

// Covers every skill the edit object lists, whatever is selected or hidden by the search, and asks
// nothing about prerequisites.
void TSkillsEditor::SetAll(int level)
{
    std::vector<TSkillLevel> all;
    // The changes are gathered in a list of their own, so the edit object is not altered while its
    // levels are being walked.
    for (const TSkillLevel& l : edit_.Levels())
        all.push_back({l.skill, level});
    edit_.Set(all);
    Refresh();
}

void TSkillsEditor::UndoStep()
{
    // With nothing to take back the display is already right, so it is not redrawn.
    if (edit_.Undo())
        Refresh();
}

void TSkillsEditor::Filter(const QString& text)
{
    const QString wanted = text.trimmed();
    // The skills whose names hold the text; a group's every skill when its name holds it and none of
    // its skills' names do.
    for (int g = 0; g < tree_->topLevelItemCount(); ++g) {
        QTreeWidgetItem* head = tree_->topLevelItem(g);
        auto matches = [&](int i) { return head->child(i)->text(0).contains(wanted, Qt::CaseInsensitive); };
        bool anySkill = false;
        for (int i = 0; i < head->childCount() && !anySkill; ++i)
            anySkill = matches(i);
        // Searching "gun" in a group "Gunnery" with no such skill name shows the whole group; if
        // one skill's name holds it, only the matching skills show.
        const bool wholeGroup = wanted.isEmpty() || (!anySkill && head->text(0).contains(wanted, Qt::CaseInsensitive));
        int shown = 0;
        for (int i = 0; i < head->childCount(); ++i) {
            const bool show = wholeGroup || matches(i);
            head->child(i)->setHidden(!show);
            shown += show ? 1 : 0;
        }
        head->setHidden(shown == 0);
        // Groups with hits open during a search, and clearing the text closes them all again.
        head->setExpanded(!wanted.isEmpty() && shown > 0);
    }
}

bool TSkillsEditor::eventFilter(QObject* watched, QEvent* e)
{
    // A digit typed in the list sets the selected skills to that level (rather than searching it).
    if (watched == tree_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Relies on Qt numbering the digit keys consecutively, so Key_3 minus Key_0 gives 3. The
        // digits 6 to 9 go on to the tree as usual.
        if (key >= Qt::Key_0 && key <= Qt::Key_5) {
            level_->setValue(key - Qt::Key_0);
            SetSelected();
            // Stops the key here; otherwise the tree would also take it as the start of a keyboard
            // search.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

TSkillImportDialog::TSkillImportDialog(const QString& name, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), name_(new QLineEdit(name, this)), text_(new QPlainTextEdit(this))
{
    setObjectName("SkillImportDialog");
    setWindowTitle("Import skills");
    resize(520, 480);
    name_->setObjectName("edImportName");
    name_->setPlaceholderText("the character's name");
    text_->setObjectName("edImportText");
    // Tab moves on to the next control instead of putting a tab character into the text.
    text_->setTabChangesFocus(true);
    text_->setPlaceholderText("Paste the skills here: a skill and its level a line (\"Gunnery 5\" or \"Gunnery V\"), "
                              "as the game and skill planners copy them; or open the game's JSON of a character's "
                              "skills or a character sheet");
    auto* open = new QPushButton("Open file...", this);
    open->setObjectName("btImportFile");
    connect(open, &QPushButton::clicked, this, [this] {
        // An empty name means no file was chosen, and the text already in the box stays.
        const std::string file =
            dialogs_.OpenFileName("Import skills from", "", "skill lists (*.txt *.json *.xml);;all files (*)");
        if (!file.empty())
            ReadFile(file);
    });
    auto* form = new QFormLayout;
    form->addRow("Character:", name_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The action role keeps the button from accepting or rejecting, so the dialog stays open after
    // a file is read.
    buttons->addButton(open, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(text_, 1);
    layout->addWidget(buttons);
}

// Replaces the whole text of the box on success and leaves it untouched on failure. The size limit
// is passed to the read itself, so an oversized file never gets into the box.
bool TSkillImportDialog::ReadFile(const std::string& file)
{
    std::string why;
    const std::optional<std::string> text = ReadFileBytes(file, why, kMostSkillSourceBytes);
    if (!text) {
        dialogs_.ShowMessage(file + ": " + why);
        return false;
    }
    // The length is given explicitly, so a zero byte in the file does not cut the text short.
    text_->setPlainText(QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size())));
    return true;
}

} // namespace kh
