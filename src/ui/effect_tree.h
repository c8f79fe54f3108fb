#pragma once

// The "Effects" page: what the rules changed on the ship and on each fitted item, a section an
// item. Where the rules give their lines in columns, each changed attribute shows by its game name
// with its value before and after in its unit, and opens to the modifiers behind it (by their
// sources); the internal names stand in the last column and each row's tip carries its line of
// the text form. Lines without columns (the classic rules, the notes) show as they are.

#include "rules/calc.h"

#include <QString>
#include <QTreeWidget>

#include <vector>

namespace kh {

class TEffectTree final : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TEffectTree(QWidget* parent = nullptr);
    // Shows the page; a page like the one shown changes nothing, another keeps what the reader
    // opened and closed and where they were.
    void Show(const std::vector<TEffectLogSection>& sections);
    // The page as text: headings and lines, a line each.
    const QString& Text() const { return text_; }

private:
    QString text_;
    QString page_; // the text and the rows last shown
};

} // namespace kh
