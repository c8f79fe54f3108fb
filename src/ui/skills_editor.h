#pragma once

#include "characters/skill_editing.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace kh {

class Dialogs;

// The skills of a character of one's own, edited: by group with their levels and skill points,
// searched as one types, a level set for the skills (or groups) selected or for all, the
// prerequisites a raise needs raised with it when the player agrees, each change undone in turn
// (Ctrl+Z), the total skill points shown. OK keeps the levels; the caller saves them.
class TSkillsEditor final : public QDialog
{
    Q_OBJECT

public:
    TSkillsEditor(const TCharacter& character, Dialogs& dialogs, QWidget* parent = nullptr);

    const TSkillLevelsEdit& Levels() const { return edit_; }
    QLineEdit* Search() const { return search_; }
    QTreeWidget* Tree() const { return tree_; }
    QSpinBox* LevelBox() const { return level_; }
    QLabel* TotalLabel() const { return total_; }
    QPushButton* UndoButton() const { return undo_; }

    // Sets skills to a level, asking whether to raise what they need below it too.
    void SetSkills(const std::vector<const TBaseSkill*>& skills, int level);
    // The skills selected (a group row: its skills, as far as the search shows them), to the level
    // of the level box.
    void SetSelected();
    void SetAll(int level);
    void UndoStep();
    // Shows the skills whose names hold the text (every one when it is empty).
    void Filter(const QString& text);
    // The row of a skill, for tests and the search.
    QTreeWidgetItem* RowOf(const TBaseSkill* skill) const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Refresh();

    Dialogs& dialogs_;
    TSkillLevelsEdit edit_;
    QLineEdit* search_;
    QTreeWidget* tree_;
    QSpinBox* level_;
    QLabel* total_;
    QPushButton* undo_;
};

// Skills brought in as text: pasted, or a file's (the game's skill list, its JSON or a sheet) read
// into the box; the character they go to by name (a new one, or one of one's own to replace its
// skills).
class TSkillImportDialog final : public QDialog
{
    Q_OBJECT

public:
    TSkillImportDialog(const QString& name, Dialogs& dialogs, QWidget* parent = nullptr);
    QLineEdit* NameEdit() const { return name_; }
    QPlainTextEdit* TextEdit() const { return text_; }
    // Reads a file into the box; false (the reason shown) when it cannot be or is too large.
    bool ReadFile(const std::string& file);

private:
    Dialogs& dialogs_;
    QLineEdit* name_;
    QPlainTextEdit* text_;
};

} // namespace kh
