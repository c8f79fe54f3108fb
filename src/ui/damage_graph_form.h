#pragma once

#include "rules/damage_curves.h"

#include <QChartView>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QChart;
class QComboBox;
class QDoubleSpinBox;
class QListWidget;
class QPushButton;
class QSpinBox;
class QValueAxis;

namespace kh {

class Dialogs;
class TFit;
class TFitBridge;
class TTargetList;

// The plot of a damage graph: hovering anywhere over it tells what each curve lands there.
class TDamageChartView final : public QChartView
{
    Q_OBJECT

public:
    TDamageChartView(QChart* chart, QWidget* parent);
    std::function<QString(double axisValue)> valuesAt;

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
};

// The damage graphs: what the fit (and copies of it kept, and set-ups added) apply to the targets
// checked, over distance or over the target's speed; over distance, the best charge of each group
// of alike weapons in runs of its colour. The player's own targets are made, edited and deleted
// here. A right click saves the picture or the points.
class TDamageGraphForm final : public QWidget
{
    Q_OBJECT

public:
    TDamageGraphForm(TFit& fit, TFitBridge& bridge, TTargetList& targets, Dialogs& dialogs, QWidget* parent = nullptr);
    ~TDamageGraphForm() override;

    // A set-up file computed for the fit's pilot, for a curve beside the fit's; none, with why,
    // when it cannot be. Set by the window.
    std::function<std::shared_ptr<const TFitResult>(const std::string& file, std::string& name, std::string* why)>
        loadSetup;
    // Asks for a target of the player's own (from a start); none when they cancel. The dialog
    // unless a test puts its own.
    std::function<std::optional<TTargetProfile>(const TTargetProfile& start, const QString& title)> editTarget;

    // Keeps the fit as it stands as a curve of its own.
    void KeepCopy();
    // Adds a set-up file's fit; false (the reason shown) when it cannot be read.
    bool AddSetup(const std::string& file);
    // Makes a target of the player's own starting from the one selected, edits the selected own one,
    // or deletes it (asking first).
    void NewTarget();
    void EditTarget();
    void DeleteTarget();
    // Computes and draws the graph as the controls say.
    void Replot();

    const TGraph& Graph() const { return graph_; }
    QChart* Chart() const { return chart_; }
    QListWidget* FitList() const { return fitList_; }
    QListWidget* TargetChecks() const { return targetList_; }
    QComboBox* AxisChooser() const { return axis_; }
    QComboBox* ChargeChooser() const { return charges_; }
    QDoubleSpinBox* DistanceEdit() const { return distance_; }
    QDoubleSpinBox* UpToEdit() const { return upTo_; }
    QSpinBox* AngleEdit() const { return angle_; }
    QCheckBox* OwnEwarCheck() const { return ownEwar_; }
    QValueAxis* BottomAxis() const { return bottom_; }
    QValueAxis* LeftAxis() const { return left_; }
    // What the hover tip says at a value of the bottom axis.
    QString ValuesAt(double axisValue) const;
    bool SavePicture(const std::string& file, std::string* why);
    bool SaveCsv(const std::string& file, std::string* why);

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // A curve's fit: the live one (the window's fit), or one kept or added (its result held).
    struct TEntry
    {
        std::string name;
        std::shared_ptr<const TFitResult> result;
        std::optional<TCurveFit> curve;
        TChargeRange range = TChargeRange::All;
        bool withGroups = false;
        bool live = false;
    };
    QWidget* MakeControls();
    void FillTargets();
    void FillFits();
    // Brings an entry's curve fit up to date with its result and the charges asked for.
    void Settle(TEntry& entry);
    std::optional<TChargeRange> BestRange() const;
    double AxisScale() const;
    const TTargetProfile* SelectedTarget(bool ownOnly) const;

    TFit& fit_;
    TTargetList& targets_;
    Dialogs& dialogs_;
    std::vector<TEntry> entries_;
    TGraph graph_;
    bool stale_ = true;
    QChart* chart_;
    TDamageChartView* view_;
    QValueAxis* bottom_;
    QValueAxis* left_;
    QListWidget* fitList_ = nullptr;
    QListWidget* targetList_ = nullptr;
    QPushButton* editTarget_ = nullptr;
    QPushButton* deleteTarget_ = nullptr;
    QPushButton* removeFit_ = nullptr;
    QComboBox* axis_ = nullptr;
    QComboBox* charges_ = nullptr;
    QDoubleSpinBox* distance_ = nullptr;
    QDoubleSpinBox* upTo_ = nullptr;
    QSpinBox* angle_ = nullptr;
    QCheckBox* ownEwar_ = nullptr;
    std::vector<std::string> checkedTargets_;
};

} // namespace kh
