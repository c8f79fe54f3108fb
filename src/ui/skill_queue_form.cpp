#include "ui/skill_queue_form.h"

#include "ui/qt_text.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kh {

namespace {

QFont StyledFont(const TTextStyle& styles, std::string_view name, QFont font)
{
    TFontDesc desc;
    desc.name = FromQ(font.family());
    desc.size = font.pointSize() > 0 ? font.pointSize() : 9;
    styles.ApplyFont(name, desc);
    if (desc.size > 0)
        font.setPointSize(desc.size);
    font.setBold(desc.bold);
    font.setItalic(desc.italic);
    font.setUnderline(desc.underline);
    font.setStrikeOut(desc.strikeOut);
    return font;
}

// Style colours are red + 256 x green + 65536 x blue.
QColor StyleColour(uint32_t c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

} // namespace

TSkillQueueForm::TSkillQueueForm(const TTextStyle& styles, QWidget* parent)
    : QWidget(parent), styles_(styles), list_(new QTreeWidget(this)), total_(new QLineEdit(this))
{
    setObjectName("skillQueueForm");
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel("Total Training Time", this);
    layout->addWidget(caption);
    total_->setObjectName("edTotal");
    total_->setReadOnly(true);
    total_->setToolTip("total amount it will take to train all required skills");
    layout->addWidget(total_);
    list_->setObjectName("queueList");
    list_->setHeaderLabels({"Skill", "From", "To", "Duration", "Reason"});
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setToolTip("list of skills that the selected character will need to train before using this setup");
    list_->header()->resizeSection(0, 150);
    list_->header()->resizeSection(1, 40);
    list_->header()->resizeSection(2, 40);
    list_->header()->resizeSection(3, 150);
    list_->header()->resizeSection(4, 150);
    layout->addWidget(list_, 1);
}

void TSkillQueueForm::Show(const TRequirementView& view)
{
    list_->clear();
    QList<QTreeWidgetItem*> rows;
    for (const TRequirementRow& r : view.rows) {
        auto* row = new QTreeWidgetItem(
            {ToQ(r.skill), QString::number(r.from), QString::number(r.to), ToQ(r.duration), ToQ(r.reason)});
        row->setData(0, Qt::UserRole, ToQ(r.style));
        const QFont font = StyledFont(styles_, r.style, list_->font());
        uint32_t fill = 0;
        styles_.ApplyBackground(r.style, fill);
        TFontDesc desc;
        styles_.ApplyFont(r.style, desc);
        for (int c = 0; c < 5; ++c) {
            row->setFont(c, font);
            // A style with a fill of its own also brings its text colour, so the row reads on any
            // palette; the window's colour keeps the palette's.
            if (fill != 0 && fill != kClWindow) {
                row->setBackground(c, StyleColour(fill));
                row->setForeground(c, StyleColour(desc.colour));
            }
        }
        rows.push_back(row);
    }
    list_->addTopLevelItems(rows);
    total_->setText(ToQ(view.total));
}

} // namespace kh
