/*
 * Builds a table with one column per compared fit and rebuilds it whole whenever something may
 * have changed. Refresh collects the fits from the openFits callback or the fit shown, appends the
 * loaded set-ups, passes them to CompareFits and writes the result into the tree. The check box,
 * the two buttons, a recalculation and the window being shown all lead there. The first fit
 * collected is the one the other columns are measured against.
 */
#include "ui/fit_comparison_form.h"

#include "common/numbers.h"
#include "ui/dialogs.h"
#include "ui/fit_bridge.h"
#include "ui/qt_text.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace kh {

namespace {

const QColor kBetter(0x2e, 0x8b, 0x3e);
const QColor kWorse(0xc6, 0x28, 0x28);

// The pattern follows the magnitude, so a negative change is written like a positive one: -1500
// takes "#,##0", 12.34 takes "0.0" and 1.5 takes "0.##".
QString Number(double v)
{
    if (IsUnset(v))
        return "-";
    return ToQ(FormatFloat(std::abs(v) >= 1000 ? "#,##0" : std::abs(v) >= 10 ? "0.0" : "0.##", v));
}

} // namespace

TFitComparisonForm::TFitComparisonForm(TFit& fit, TFitBridge& bridge, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), fit_(fit), dialogs_(dialogs), table_(new QTreeWidget(this))
{
    setObjectName("FitComparisonForm");
    setWindowTitle("Fits side by side");
    resize(760, 620);
    table_->setObjectName("comparisonTable");
    table_->setRootIsDecorated(true);
    table_->setUniformRowHeights(true);
    table_->setAlternatingRowColors(true);
    auto* add = new QPushButton("&Add set-up...", this);
    auto* remove = new QPushButton("&Remove last", this);
    openFits_ = new QCheckBox("&Open fits", this);
    openFits_->setObjectName("cbOpenFits");
    openFits_->setToolTip("every fit open in the window's tabs (unchecked: the fit shown only)");
    // Checked before the signal is connected, so that no Refresh runs while the window is still
    // being built.
    openFits_->setChecked(true);
    connect(openFits_, &QCheckBox::toggled, this, [this] { Refresh(); });
    connect(add, &QPushButton::clicked, this, [this] {
        for (const std::string& file : dialogs_.OpenFileNames("Fits to put beside this one", "",
                                                              "set-ups and fit text (*.xml *.txt);;all files (*)"))
            AddSetup(file);
    });
    connect(remove, &QPushButton::clicked, this, [this] { RemoveLast(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addSpacing(12);
    buttons->addWidget(openFits_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(table_, 1);
    // A hidden window skips the work; showEvent catches up on what changed meanwhile.
    connect(&bridge, &TFitBridge::recalculated, this, [this] {
        if (isVisible())
            Refresh();
    });
}

bool TFitComparisonForm::AddSetup(const std::string& file)
{
    std::string why;
    // Calling an empty std::function would throw, so an unset loader ends in the same message as a
    // file that gives no fit.
    std::unique_ptr<TFit> other = loadSetup ? loadSetup(file, &why) : nullptr;
    if (!other) {
        dialogs_.ShowMessage(why.empty() ? file + ": no fit to compare" : why);
        return false;
    }
    others_.push_back(std::move(other));
    Refresh();
    return true;
}

void TFitComparisonForm::RemoveLast()
{
    if (!others_.empty())
        others_.pop_back();
    Refresh();
}

void TFitComparisonForm::ShowOpenFits(bool on)
{
    // Qt emits toggled only when the state changes, and that signal does the refresh; setting the
    // same state again redraws nothing.
    openFits_->setChecked(on);
}

void TFitComparisonForm::Refresh()
{
    // The open fits held while they are compared (those of other tabs are made for it).
    std::vector<std::shared_ptr<const TFit>> open;
    if (openFits && openFits_->isChecked())
        open = openFits();
    std::vector<const TFit*> fits;
    for (const auto& o : open)
        fits.push_back(o.get());
    // Also reached when the callback returns no fits, so there is always a first column to compare
    // with.
    if (fits.empty())
        fits.push_back(&fit_);
    for (const auto& o : others_)
        fits.push_back(o.get());
    comparison_ = CompareFits(fits);
    table_->clear();
    QStringList heads{"Number"};
    for (size_t i = 0; i < fits.size(); ++i)
        heads << QString("%1\n%2").arg(ToQ(comparison_.names[i]), ToQ(comparison_.ships[i]));
    // Setting the labels can add columns but never drops any; without this count a removed fit
    // would leave its column behind.
    table_->setColumnCount(static_cast<int>(heads.size()));
    table_->setHeaderLabels(heads);
    auto* numbers = new QTreeWidgetItem(table_, {"Numbers players compare"});
    for (const TComparedNumber& n : comparison_.numbers) {
        auto* row =
            new QTreeWidgetItem(numbers, {ToQ(n.caption) + (n.unit.empty() ? QString() : " (" + ToQ(n.unit) + ")")});
        for (size_t i = 0; i < n.values.size(); ++i) {
            const double v = n.values[i], first = n.values[0];
            QString text = Number(v);
            const int column = static_cast<int>(i) + 1;
            // The first column, unset values and differences within rounding noise get no change.
            // With 200 first, a value of 250 is followed by its change of +50.
            if (i > 0 && !IsUnset(v) && !IsUnset(first) && std::abs(v - first) > 1e-9) {
                const double change = v - first;
                text += QString(" (%1%2)").arg(change > 0 ? "+" : "", Number(change));
                // Where lower is better, going from 5 to 4 gives a change of -1: both sides are
                // false, hence equal, and the cell turns green.
                row->setForeground(column, (change > 0) == n.higherIsBetter ? kBetter : kWorse);
            }
            row->setText(column, text);
            row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    auto* held = new QTreeWidgetItem(table_, {"Held differently"});
    for (const TComparedItem& item : comparison_.differences) {
        auto* row = new QTreeWidgetItem(held, {QString("%1: %2").arg(ToQ(item.where), ToQ(item.item))});
        for (size_t i = 0; i < item.counts.size(); ++i) {
            row->setText(static_cast<int>(i) + 1, item.counts[i] ? QString::number(item.counts[i]) : QString("-"));
            row->setTextAlignment(static_cast<int>(i) + 1, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    table_->expandAll();
    table_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    for (int c = 1; c < table_->columnCount(); ++c)
        table_->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
}

void TFitComparisonForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    Refresh();
}

} // namespace kh
