#pragma once

#include "fit/fit_comparison.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QTreeWidget;

namespace kh {

class Dialogs;
class TFitBridge;

// Fits side by side: the fit as it changes and set-ups added, a column each, every number players
// compare in rows (each fit's value with its change from the first, green where better), then
// what the fits hold differently.
class TFitComparisonForm final : public QWidget
{
    Q_OBJECT

public:
    TFitComparisonForm(TFit& fit, TFitBridge& bridge, Dialogs& dialogs, QWidget* parent = nullptr);

    // A set-up file's fit, computed for the fit's pilot; none, with why, when it cannot be read.
    std::function<std::unique_ptr<TFit>(const std::string& file, std::string* why)> loadSetup;
    // The fits open in the window's tabs, in their order, the one shown among them (none: the fit
    // alone); shown first while "Open fits" is checked.
    std::function<std::vector<std::shared_ptr<const TFit>>()> openFits;
    // Adds a set-up's fit as a column; false (the reason shown) when it cannot be read.
    bool AddSetup(const std::string& file);
    // Takes the last added fit out.
    void RemoveLast();
    void Refresh();
    QTreeWidget* Table() const { return table_; }
    // "Open fits": every open fit (checked) or the one shown.
    void ShowOpenFits(bool on);
    const TFitComparison& Comparison() const { return comparison_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    TFit& fit_;
    Dialogs& dialogs_;
    std::vector<std::unique_ptr<TFit>> others_;
    TFitComparison comparison_;
    QCheckBox* openFits_;
    QTreeWidget* table_;
};

} // namespace kh
