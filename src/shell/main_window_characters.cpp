// The main window's character list: the roster's pilots with their portraits, and the character
// the fit and the browsers follow.

#include "shell/main_window.h"

#include "browsers/ammo/ammo_form.h"
#include "browsers/browser_page.h"
#include "browsers/modules/module_tree_form.h"
#include "common/format.h"
#include "shell/commands.h"
#include "ui/pictures.h"
#include "ui/qt_text.h"

#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QListWidget>
#include <QPainter>

#include <filesystem>
#include <system_error>

namespace kh {

void TMainWindow::ReloadCharacterData()
{
    moduleForm_->StopPreview(); // the pilots' files are read into them again
    ammoForm_->StopPreview();
    loadingCharacters_ = true;
    session_->ReloadRoster();
    FillCharacterList();
    loadingCharacters_ = false;
    fit_->Recalculate();
}

namespace {

// The picture of a pilot without a portrait: a head and shoulders.
QPixmap DefaultPortrait(qreal dpr)
{
    QPixmap p(QSize(64, 64) * dpr);
    p.setDevicePixelRatio(dpr);
    p.fill(QColor(0x2a, 0x2f, 0x38));
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x8a, 0x94, 0xa6));
    painter.drawEllipse(QPointF(32, 24), 11, 12);
    painter.drawRoundedRect(QRectF(12, 40, 40, 30), 14, 14);
    return p;
}

// The badge of a character of no roster: the skill level all its skills are at ("-" for none).
QPixmap LevelBadge(const QString& level, qreal dpr)
{
    QPixmap p(QSize(64, 64) * dpr);
    p.setDevicePixelRatio(dpr);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x8a, 0x94, 0xa6), 3));
    painter.setBrush(QColor(0x2a, 0x2f, 0x38));
    painter.drawEllipse(QRectF(6, 6, 52, 52));
    QFont f = painter.font();
    f.setPixelSize(30);
    f.setBold(true);
    painter.setFont(f);
    painter.setPen(QColor(0xe8, 0xec, 0xf2));
    painter.drawText(QRectF(0, 0, 64, 64), Qt::AlignCenter, level);
    return p;
}

} // namespace

QIcon TMainWindow::PortraitOf(const TCharacter* character)
{
    const QIcon fallback(DefaultPortrait(devicePixelRatioF()));
    if (!character || Cfg().portraitDir.empty())
        return fallback;
    const std::string file = Format("%s%d.jpg", Cfg().ResolvePath(Cfg().portraitDir), character->characterID);
    const auto path = AppPaths::FromStoredPath(file);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return fallback;
    QPixmap portrait;
    switch (LoadPortrait(path, QImageReader::supportedImageFormats(), &portrait)) {
    case TPortraitLoad::Loaded:
        return QIcon(portrait.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    case TPortraitLoad::Unreadable:
        return fallback;
    case TPortraitLoad::Damaged:
        break;
    }
    // A damaged portrait is deleted, so the next start does not trip over it again.
    if (std::filesystem::remove(path, ec))
        dialogs_->ShowMessage(std::string(kPortraitDeleted) + "\n" + file);
    else
        dialogs_->ShowMessage(Format(kPortraitNotDeleted, file, ec.message()));
    return fallback;
}

void TMainWindow::ShowPortraits(bool on)
{
    session_->Config().showPortraits = on;
    (on ? showPortraits_ : showNames_)->setChecked(true);
    // A row a character, its picture small beside its name: the list stays one narrow column.
    charList_->setViewMode(QListView::ListMode);
    charList_->setIconSize(on ? QSize(32, 32) : QSize(0, 0));
    charList_->setGridSize(QSize());
    charList_->setSpacing(on ? 2 : 0);
}

void TMainWindow::FillCharacterList()
{
    const TCharacter* selected = fit_->SelectedCharacter();
    characterList_ = session_->CharacterList();
    rosterEntries_ = session_->RosterEntryCount();
    const bool wasLoading = loadingCharacters_;
    loadingCharacters_ = true;
    charList_->clear();
    int index = 0;
    for (size_t i = 0; i < characterList_.size(); ++i) {
        const TCharacterChoice& c = characterList_[i];
        // The roster's pilots by their portraits; the others by the level of their skills.
        const QString caption = ToQ(c.caption);
        const QString level = c.allSkillsLevel >= 0 ? QString::number(c.allSkillsLevel) : QString("-");
        // One's own characters by the picture of a pilot without a portrait.
        auto* item = new QListWidgetItem(c.fromRoster ? PortraitOf(c.character)
                                         : c.own      ? QIcon(DefaultPortrait(devicePixelRatioF()))
                                                      : QIcon(LevelBadge(level, devicePixelRatioF())),
                                         caption, charList_);
        item->setToolTip(caption);
        if (c.character && c.character == selected)
            index = static_cast<int>(i);
    }
    charList_->setCurrentRow(index);
    loadingCharacters_ = wasLoading;
    SelectCharacter(index);
}

void TMainWindow::SelectCharacter(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= characterList_.size())
        return;
    if (charList_->currentRow() != index) {
        const bool wasLoading = loadingCharacters_;
        loadingCharacters_ = true;
        charList_->setCurrentRow(index);
        loadingCharacters_ = wasLoading;
    }
    fit_->SetCharacter(characterList_[static_cast<size_t>(index)].character);
    // What the Characters menu offers follows the character chosen.
    commands_->Update();
    // The browser in front follows the character at once; the others when they come to the front.
    // While loading, the load fills the browsers itself once the characters are in.
    if (!loadDone_)
        return;
    if (TBrowserPage* page = FrontBrowser())
        page->ShowFor(fit_->SelectedCharacter());
}

} // namespace kh
