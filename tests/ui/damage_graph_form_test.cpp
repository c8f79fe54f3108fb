// Damage where it lands, in the window: the player's own targets, the applied DPS on the Fit tab
// and the damage graphs.
#include "characters/character.h"
#include "common/numbers.h"
#include "fit/fit_preview.h"
#include "formats/fit_text.h"
#include "formats/setup_file.h"
#include "rules/game_rules.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "ui/damage_graph_form.h"
#include "ui/fit_comparison_form.h"
#include "ui/qt_text.h"
#include "ui/target_dialog.h"
#include "ui/target_list.h"

#include "fit_form_fixture.h"

#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMouseEvent>
#include <QToolTip>
#include <QTreeWidget>
#include <QValueAxis>

#include <fstream>
#include <sstream>

namespace kh {
namespace {

using test::FitFormFixture;
namespace fs = std::filesystem;

TEST(TargetList, OwnTargetsKeptAndRefusedWithTheReason)
{
    test::TempDir dir;
    const fs::path file = dir.Path() / "target_profiles.txt";
    TTargetList list;
    list.Load(file);
    const size_t builtIn = list.All().size();
    std::string why;
    struct TRefused
    {
        const char* name;
        const char* why;
    };
    for (const TRefused& r :
         {TRefused{"  ", "a target needs a name"},
          TRefused{"Gila\tfleet", "a target's name cannot hold \"=\" or control characters"},
          TRefused{"a=b", "a target's name cannot hold \"=\" or control characters"},
          TRefused{"frigate (35 m, 400 m/s)", "\"frigate (35 m, 400 m/s)\" is a built-in target's name"}}) {
        EXPECT_FALSE(list.Put({r.name, {}, 100, 50, 40}, "", &why)) << r.name;
        EXPECT_EQ(why, r.why);
    }
    EXPECT_FALSE(fs::exists(file));
    ASSERT_TRUE(list.Put({" Gila ", {0.5, 0.6, 0.7, 0.8}, 180, 1200, 120}, "", &why)) << why;
    ASSERT_TRUE(list.Put({"Nightmare", {}, kInfiniteSignature, 0, 300}, "", &why)) << why;
    // Edited under another name: it keeps its place; the one of that name before it goes.
    ASSERT_TRUE(list.Put({"Nightmare", {}, 420, 90, 300}, "gila", &why)) << why;
    ASSERT_EQ(list.All().size(), builtIn + 1);
    EXPECT_TRUE(list.IsOwn(builtIn));
    EXPECT_EQ(list.All()[builtIn].signatureRadius, 420);
    // Kept for the next run.
    TTargetList again;
    again.Load(file);
    ASSERT_EQ(again.All().size(), builtIn + 1);
    EXPECT_EQ(again.All()[builtIn].name, "Nightmare");
    EXPECT_EQ(again.All()[builtIn].velocity, 90);
    ASSERT_TRUE(again.Remove("NIGHTMARE", &why)) << why;
    EXPECT_EQ(again.All().size(), builtIn);
    // A file that cannot be written changes nothing.
    TTargetList stuck;
    stuck.Load(dir.Path() / "no such folder" / "target_profiles.txt");
    EXPECT_FALSE(stuck.Put({"Gila", {}, 180, 1200, 120}, "", &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(stuck.All().size(), builtIn);
}

class TargetDialogTest : public FitFormFixture
{};

TEST_F(TargetDialogTest, ReadsWhatThePlayerEntered)
{
    TTargetDialog dialog({"Gila", {0.5, 0, 0, 0.25}, kInfiniteSignature, 1200, 120});
    EXPECT_EQ(dialog.SignatureEdit()->text(), "infinite");
    dialog.NameEdit()->setText(" Gila fleet ");
    dialog.SignatureEdit()->setValue(180);
    dialog.ResistEdit(2)->setValue(62.5);
    const TTargetProfile t = dialog.Target();
    EXPECT_EQ(t.name, "Gila fleet");
    EXPECT_EQ(t.signatureRadius, 180);
    EXPECT_EQ(t.velocity, 1200);
    EXPECT_EQ(t.radius, 120);
    EXPECT_DOUBLE_EQ(t.resists[0], 0.5);
    EXPECT_DOUBLE_EQ(t.resists[2], 0.625);
    EXPECT_DOUBLE_EQ(t.resists[3], 0.25);
}

// A reference fit as pasted into a fit of the game's rules, for every skill at 5.
class AppliedDamageTest : public FitFormFixture
{
protected:
    AppliedDamageTest()
        : game(&Data().effects, Data().gameRules.get(), clock), steps(game), signals(game),
          view(game, Data(), signals, steps, pictures)
    {
        game.SetCharacter(pilot.get());
        targets.Load(dir.Path() / "target_profiles.txt");
        view.SetTargets(targets);
    }
    void Paste(const std::string& reference)
    {
        std::ifstream in(fs::path(KH_FIXTURES_DIR) / "reference" / (reference + ".eft"), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const TFitText read = ReadFitText(text.str(), Data().ships, Data().modules, Data().gameRules.get());
        ASSERT_TRUE(read.ok) << read.error;
        ASSERT_TRUE(ApplySetup(game, read.setup, Data().ships, Data().modules));
    }
    double Applied(const char* target, double km) const
    {
        return AppliedDamage(*DamageDealersOf(game.Result()), *FindBuiltInTarget(target),
                             {km * 1000, FindBuiltInTarget(target)->velocity})
            .Total();
    }

    test::TempDir dir;
    std::unique_ptr<TCharacter> pilot = MakeAllSkillsCharacter(Data().skills, 5, clock);
    TFit game;
    TFitHistory steps;
    TFitBridge signals;
    TFitForm view;
    TTargetList targets;
};

TEST_F(AppliedDamageTest, FitTabShowsWhatLandsOnTheTargetAtTheDistance)
{
    Paste("vexor_drones");
    QLabel* applied = view.DerivedLabel("applied");
    EXPECT_EQ(view.TargetChooser()->currentText().toStdString(), FindBuiltInTarget("cruiser")->name);
    EXPECT_EQ(applied->text().toStdString(), FormatFloat("0.0", Applied("cruiser", 10)));
    view.TargetChooser()->setCurrentIndex(view.TargetChooser()->findText(ToQ(FindBuiltInTarget("frigate")->name)));
    Q_EMIT view.TargetChooser()->activated(view.TargetChooser()->currentIndex());
    view.TargetDistance()->setValue(30);
    EXPECT_EQ(applied->text().toStdString(), FormatFloat("0.0", Applied("frigate", 30)));
    EXPECT_NE(applied->toolTip().indexOf("drones"), -1) << applied->toolTip().toStdString();
    // A target of the player's own is offered as soon as it is made.
    std::string why;
    ASSERT_TRUE(targets.Put({"Gila", {}, 180, 1200, 120}, "", &why));
    EXPECT_NE(view.TargetChooser()->findText("Gila"), -1);
    EXPECT_EQ(view.TargetChooser()->currentText().toStdString(), FindBuiltInTarget("frigate")->name);
    // The classic rules know no application.
    fit.SetShip(Data().ships.FindByName("Tristan"));
    form.SetTargets(targets);
    EXPECT_EQ(form.DerivedLabel("applied")->text(), "n/a");
    EXPECT_FALSE(form.TargetChooser()->isEnabled());
}

TEST_F(AppliedDamageTest, GraphsFollowTheFitTargetsAndCharges)
{
    test::ScriptedDialogs dialogs;
    TDamageGraphForm graphs(game, signals, targets, dialogs);
    graphs.resize(1000, 600);
    graphs.show();
    Paste("apocalypse_pulse");
    auto seriesNames = [&] {
        std::vector<std::string> names;
        for (QAbstractSeries* s : graphs.Chart()->series())
            names.push_back(s->name().toStdString());
        return names;
    };
    // As fitted against the cruiser-sized target: the turrets and the total.
    EXPECT_EQ(seriesNames(), (std::vector<std::string>{"Turrets", "Total"}));
    EXPECT_EQ(graphs.Graph().curves.size(), 1u);
    const double raw = graphs.Graph().curves[0].points[0].damage.Total();
    // The best crystals over distance, in runs of colour with each crystal once in the legend.
    graphs.ChargeChooser()->setCurrentIndex(3); // Tech I
    ASSERT_TRUE(graphs.Graph().bestCharges);
    QApplication::processEvents();
    int shown = 0;
    for (QAbstractSeries* s : graphs.Chart()->series())
        for (QLegendMarker* m : graphs.Chart()->legend()->markers(s))
            shown += m->isVisible() ? 1 : 0;
    std::vector<std::string> runs;
    for (const TGraphLine& l : graphs.Graph().lines)
        if (l.kind == TGraphLine::TKind::Charge && l.firstOfItsName)
            runs.push_back(l.charge);
    EXPECT_GE(runs.size(), 3u);
    EXPECT_EQ(shown, static_cast<int>(runs.size()) + 1); // and the total
    for (const std::string& r : runs)
        EXPECT_EQ(r.find("Dark Blood"), std::string::npos) << r;
    // A change of the fit redraws the graph: the copy kept of it stays as it was.
    graphs.ChargeChooser()->setCurrentIndex(0);
    graphs.KeepCopy();
    ASSERT_EQ(graphs.FitList()->count(), 2);
    steps.Run([&] { game.SetModule(game.Slot(kSlotLow, 1), Data().modules.Find("Damage Control II")); });
    ASSERT_EQ(graphs.Graph().curves.size(), 2u);
    EXPECT_LT(graphs.Graph().curves[0].points[0].damage.Total(), raw);
    EXPECT_DOUBLE_EQ(graphs.Graph().curves[1].points[0].damage.Total(), raw);
    EXPECT_EQ(graphs.Chart()->series().size(), 2);
    // A target of the player's own, made here from the one selected, is drawn and kept.
    graphs.TargetChecks()->setCurrentRow(targets.Find(FindBuiltInTarget("frigate")->name));
    graphs.editTarget = [](const TTargetProfile& start, const QString&) {
        TTargetProfile t = start;
        t.name = "Slow frigate";
        t.velocity = 50;
        return std::optional<TTargetProfile>(t);
    };
    graphs.NewTarget();
    ASSERT_GE(targets.Find("Slow frigate"), 0);
    EXPECT_EQ(targets.All()[static_cast<size_t>(targets.Find("Slow frigate"))].signatureRadius, 35);
    EXPECT_EQ(graphs.Graph().curves.size(), 4u); // two fits, two targets
    std::ifstream kept(dir.Path() / "target_profiles.txt");
    std::string line;
    std::getline(kept, line);
    EXPECT_EQ(line, "Slow frigate=35,50,40,0,0,0,0");
    // Deleted, after asking.
    graphs.TargetChecks()->setCurrentRow(targets.Find("Slow frigate"));
    dialogs.answers.push_back(TAnswer::Yes);
    graphs.DeleteTarget();
    EXPECT_LT(targets.Find("Slow frigate"), 0);
    EXPECT_EQ(graphs.Graph().curves.size(), 2u);
    // Over the target's speed at a distance.
    graphs.AxisChooser()->setCurrentIndex(1);
    graphs.DistanceEdit()->setValue(20);
    EXPECT_TRUE(graphs.Graph().overSpeed);
    EXPECT_EQ(graphs.BottomAxis()->max(), 5000); // 3,000 m/s rounded up to a round end
    EXPECT_FALSE(graphs.ChargeChooser()->isEnabled());
}

TEST_F(AppliedDamageTest, GraphTipAndPoints)
{
    test::ScriptedDialogs dialogs;
    TDamageGraphForm graphs(game, signals, targets, dialogs);
    graphs.resize(1000, 600);
    graphs.show();
    Paste("vexor_drones");
    // The tip tells the numbers at the nearest point.
    const QString tip = graphs.ValuesAt(12.3);
    EXPECT_TRUE(tip.startsWith("at 12.")) << tip.toStdString();
    EXPECT_NE(tip.indexOf("drones"), -1) << tip.toStdString();
    // Hovering the plot shows it.
    QChartView* view = graphs.findChild<QChartView*>("damageChart");
    ASSERT_NE(view, nullptr);
    const QPointF inside = graphs.Chart()->mapToPosition({5, 10});
    QMouseEvent move(QEvent::MouseMove, inside, view->viewport()->mapToGlobal(inside), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    EXPECT_TRUE(QToolTip::text().startsWith("at 5")) << QToolTip::text().toStdString();
    // The points saved as CSV, the picture as PNG.
    std::string why;
    ASSERT_TRUE(graphs.SaveCsv((dir.Path() / "points.csv").string(), &why)) << why;
    std::ifstream csv(dir.Path() / "points.csv");
    std::string head;
    std::getline(csv, head);
    EXPECT_EQ(head, "distance_km,turret,missile,other,drone,total");
    ASSERT_TRUE(graphs.SavePicture((dir.Path() / "graph.png").string(), &why)) << why;
    EXPECT_GT(fs::file_size(dir.Path() / "graph.png"), 1000u);
}

} // namespace
} // namespace kh

namespace kh {
namespace {

// Before the drop, a tip over the slot says what the fit would be with what is dragged there.
TEST_F(AppliedDamageTest, DropTipTellsTheFitWithTheModule)
{
    Paste("vexor_drones");
    view.resize(view.sizeHint());
    view.show();
    const TSlot* low = &game.Slot(kSlotLow, 1); // a module there: the dragged one would take its place
    ASSERT_TRUE(low->Module);
    // A module other than the one there, which changes the damage.
    const TModule* amplifier =
        Data().modules.Find(low->Module->typeName == "Drone Damage Amplifier II" ? "Drone Damage Amplifier I"
                                                                                 : "Drone Damage Amplifier II");
    ASSERT_NE(amplifier, nullptr);
    const TDragPayload drag{TDragSource::ModuleBrowser, amplifier->typeID, -1};
    const QString tip = view.DropPreviewTip(drag, *low);
    const TPreviewNumbers with =
        PreviewWith(SnapshotOf(game, clock.Now()), low->Index(), amplifier, TPreviewAs::Module);
    const TPreviewNumbers base = PreviewNumbersOf(game.Result());
    EXPECT_TRUE(tip.startsWith(ToQ("With " + amplifier->typeName + ":"))) << tip.toStdString();
    const double change = with.dps - base.dps;
    ASSERT_GT(std::abs(change), 1.0);
    EXPECT_NE(tip.indexOf(QString("DPS: %1 (%2%3)")
                              .arg(ToQ(FormatFloat("#,##0.0", with.dps)), change > 0 ? "+" : "",
                                   ToQ(FormatFloat("#,##0.0", change)))),
              -1)
        << tip.toStdString();
    // A real drag over the slot shows it.
    QMimeData mime;
    mime.setData(kDragMimeType, EncodeDrag(drag));
    QWidget* picture = view.SlotPicture(*low);
    const QPoint at = picture->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(picture, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(QToolTip::text(), tip);
    // A module moved from another slot, or a ship, gives none.
    EXPECT_TRUE(view.DropPreviewTip({TDragSource::ShipBrowser, game.ActiveShip()->typeID, -1}, *low).isEmpty());
}

} // namespace
} // namespace kh

namespace kh {
namespace {

// Fits side by side in the window: a column a fit, the changes coloured by whether they are
// better, and the items held differently.
TEST_F(AppliedDamageTest, FitsSideBySide)
{
    Paste("vexor_drones");
    test::ScriptedDialogs dialogs;
    TFitComparisonForm form(game, signals, dialogs);
    form.loadSetup = [&](const std::string&, std::string*) {
        auto other = std::make_unique<TFit>(&Data().effects, Data().gameRules.get(), clock);
        other->SetCharacter(pilot.get());
        const TFitText read = ReadFitText(test::ReadAll(fs::path(KH_FIXTURES_DIR) / "reference" / "vexor_drones.eft"),
                                          Data().ships, Data().modules, Data().gameRules.get());
        EXPECT_TRUE(ApplySetup(*other, read.setup, Data().ships, Data().modules));
        other->SetModule(other->Slot(kSlotLow, 1), Data().modules.Find("Damage Control II"));
        return other;
    };
    form.show();
    ASSERT_TRUE(form.AddSetup("the same with a damage control"));
    QTreeWidget* table = form.Table();
    EXPECT_EQ(table->columnCount(), 3);
    const QTreeWidgetItem* numbers = table->topLevelItem(0);
    const QTreeWidgetItem* ehp = nullptr;
    for (int i = 0; i < numbers->childCount(); ++i)
        if (numbers->child(i)->text(0) == "EHP")
            ehp = numbers->child(i);
    ASSERT_NE(ehp, nullptr);
    EXPECT_TRUE(ehp->text(2).contains("(+")) << ehp->text(2).toStdString();
    EXPECT_EQ(ehp->foreground(2).color(), QColor(0x2e, 0x8b, 0x3e));
    const QTreeWidgetItem* held = table->topLevelItem(1);
    bool control = false;
    for (int i = 0; i < held->childCount(); ++i)
        control = control || held->child(i)->text(0) == "low: Damage Control II";
    EXPECT_TRUE(control);
    // The fit changes: the table follows.
    steps.Run([&] { game.SetModule(game.Slot(kSlotLow, 1), Data().modules.Find("Damage Control II")); });
    EXPECT_EQ(form.Comparison().differences.size(), 0u);
    form.RemoveLast();
    EXPECT_EQ(form.Table()->columnCount(), 2);
}

} // namespace
} // namespace kh
