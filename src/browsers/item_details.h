#pragma once

#include "catalogue/market_tree.h"
#include "dogma/dogma_data.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;

namespace kh {

class TPictureBook;

// A ship's photo: a square of at most 256 pixels, as large as the page allows, centred.
class TPhotoView final : public QWidget
{
public:
    using QWidget::QWidget;
    void SetPhoto(const QPixmap& photo);
    QRect PhotoRect() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QPixmap photo_;
};

// The panel below a browser: a bold heading, the item's name (and for modules its icon and
// slot picture), and the pages "prop", "skills", "descr" (shown only with a description) and,
// for ships, "photo".
class TItemDetails final : public QWidget
{
    Q_OBJECT

public:
    enum class TKind
    {
        Ship,
        Module,
        Charge,
        Drone
    };
    TItemDetails(TKind kind, TPictureBook& pictures, QWidget* parent = nullptr);

    // Empties the pages and shows the "(none selected)" state.
    void ShowNothing();
    void ShowShip(const TShip& ship, const TCharacter* character);
    void ShowModule(const TModule& module, const TCharacter* character);
    // The game's rules (read when the data is loaded) whose names and units the "prop" page takes.
    void UseRules(const std::unique_ptr<TDogmaData>& rules) { rules_ = &rules; }

    QLabel* NameLabel() const { return name_; }
    QTabWidget* Pages() const { return pages_; }
    QTreeWidget* Properties() const { return properties_; }
    QTreeWidget* Skills() const { return skills_; }
    QPlainTextEdit* Description() const { return description_; }
    TPhotoView* Photo() const { return photo_; }
    bool DescriptionShown() const;

private:
    void ShowRows(const std::vector<TBrowserRow>& rows);
    void ShowSkills(const std::vector<TSkillRow>& rows);
    void ShowDescription(const std::string& text);

    const TDogmaData* Rules() const { return rules_ ? rules_->get() : nullptr; }

    TKind kind_;
    TPictureBook& pictures_;
    const std::unique_ptr<TDogmaData>* rules_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* icon_ = nullptr;
    QLabel* slotPicture_ = nullptr;
    QTabWidget* pages_;
    QTreeWidget* properties_;
    QTreeWidget* skills_;
    QPlainTextEdit* description_;
    TPhotoView* photo_ = nullptr;
};

} // namespace kh
