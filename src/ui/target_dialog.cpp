/*
 * Asks for a target's name, signature radius, speed, radius and four resists, and gives them back
 * as a profile. The constructor turns a profile into what the boxes show, and Target turns the
 * boxes back into a profile, so the two conversions must mirror each other: resists are fractions
 * outside and percentages inside, and an infinite signature is shown as 0. Ask wraps both in one
 * modal call.
 */
#include "ui/target_dialog.h"

#include "ui/qt_text.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace kh {

TTargetDialog::TTargetDialog(const TTargetProfile& start, QWidget* parent)
    : QDialog(parent), name_(new QLineEdit(this)), signature_(new QDoubleSpinBox(this)),
      speed_(new QDoubleSpinBox(this)), radius_(new QDoubleSpinBox(this))
{
    setObjectName("TargetDialog");
    auto* form = new QFormLayout;
    name_->setObjectName("edTargetName");
    name_->setText(ToQ(start.name));
    name_->setMaxLength(80);
    form->addRow("Name:", name_);
    // Range and decimals are set before the value, since the box clamps and rounds what it is
    // given. With no decimals, a speed of 187.6 is shown, and read back, as 188.
    auto number = [&](QDoubleSpinBox* box, const char* objectName, double most, const char* suffix, double value) {
        box->setObjectName(objectName);
        box->setRange(0, most);
        box->setDecimals(0);
        box->setSuffix(suffix);
        box->setValue(value);
    };
    // A signature of 0 stands for an infinite one: every shot lands whole.
    number(signature_, "spTargetSignature", 1'000'000, " m",
           std::isfinite(start.signatureRadius) ? start.signatureRadius : 0);
    // Qt shows this text in place of the number at the box's minimum, which is 0 here.
    signature_->setSpecialValueText("infinite");
    signature_->setToolTip("the target's signature radius; at 0 it is infinite, every shot landing whole");
    form->addRow("Signature radius:", signature_);
    number(speed_, "spTargetSpeed", 100'000, " m/s", start.velocity);
    form->addRow("Speed:", speed_);
    number(radius_, "spTargetRadius", 1'000'000, " m", start.radius);
    radius_->setToolTip("how far the target's surface is from its centre: distances are from surface to surface");
    form->addRow("Radius:", radius_);
    auto* resists = new QGridLayout;
    // Headings, object names and resists share one index, so the order here must match that of the
    // profile's resists.
    const char* heads[] = {"EM", "Thermal", "Kinetic", "Explosive"};
    const char* names[] = {"spTargetEm", "spTargetThermal", "spTargetKinetic", "spTargetExplosive"};
    for (int d = 0; d < 4; ++d) {
        auto* head = new QLabel(heads[d], this);
        head->setAlignment(Qt::AlignCenter);
        resists->addWidget(head, 0, d);
        auto* box = new QDoubleSpinBox(this);
        box->setObjectName(names[d]);
        box->setRange(0, 100);
        box->setDecimals(1);
        box->setSuffix(" %");
        // A fraction of 0.25 appears as 25.0 %.
        box->setValue(start.resists[static_cast<size_t>(d)] * 100);
        resists_[static_cast<size_t>(d)] = box;
        resists->addWidget(box, 1, d);
    }
    form->addRow("Resists:", resists);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A target needs a name to be kept by.
    auto named = [this, buttons] {
        buttons->button(QDialogButtonBox::Ok)->setEnabled(!name_->text().trimmed().isEmpty());
    };
    connect(name_, &QLineEdit::textChanged, this, named);
    // The name was filled in before the signal was connected, so the OK button's first state has
    // to be set by hand.
    named();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

TTargetProfile TTargetDialog::Target() const
{
    TTargetProfile t;
    t.name = FromQ(name_->text().trimmed());
    // Undoes the constructor's mapping, so an infinite signature survives opening and accepting
    // unchanged.
    t.signatureRadius = signature_->value() > 0 ? signature_->value() : kInfiniteSignature;
    t.velocity = speed_->value();
    t.radius = radius_->value();
    for (size_t d = 0; d < 4; ++d)
        t.resists[d] = resists_[d]->value() / 100;
    return t;
}

// Blocks until the dialog closes. Cancelling or closing it gives nullopt, which the caller can
// tell from an accepted but unchanged target.
std::optional<TTargetProfile> TTargetDialog::Ask(const TTargetProfile& start, const QString& title, QWidget* parent)
{
    TTargetDialog dialog(start, parent);
    dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Target();
}

} // namespace kh
