#pragma once

#include "dogma/dogma_applied.h"

#include <QDialog>

#include <array>
#include <optional>

class QDoubleSpinBox;
class QLineEdit;

namespace kh {

// A target of the player's own, made or edited: its name, signature radius (none: infinite),
// speed, radius and the four resists in percent.
class TTargetDialog final : public QDialog
{
    Q_OBJECT

public:
    TTargetDialog(const TTargetProfile& start, QWidget* parent = nullptr);
    TTargetProfile Target() const;

    QLineEdit* NameEdit() const { return name_; }
    QDoubleSpinBox* SignatureEdit() const { return signature_; }
    QDoubleSpinBox* SpeedEdit() const { return speed_; }
    QDoubleSpinBox* RadiusEdit() const { return radius_; }
    QDoubleSpinBox* ResistEdit(int damageType) const { return resists_[static_cast<size_t>(damageType)]; }

    // Shows the dialog; the target as the player left it, or none when they cancelled.
    static std::optional<TTargetProfile> Ask(const TTargetProfile& start, const QString& title, QWidget* parent);

private:
    QLineEdit* name_;
    QDoubleSpinBox* signature_;
    QDoubleSpinBox* speed_;
    QDoubleSpinBox* radius_;
    std::array<QDoubleSpinBox*, 4> resists_{};
};

} // namespace kh
