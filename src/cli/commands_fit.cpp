/*
 * Handles the commands that compute on a fit or carry it in and out: showing it, simulating or
 * analysing its capacitor, exporting pages, and reading or writing fit text. The handlers share
 * one course: check the arguments, load the data with LoadForCommand, which also brings the
 * character and the fit from a set-up file where asked, then write the result from the fit. The
 * loaded object owns the data the fit refers to, so it has to live until the output is written.
 * Results go out as JSON, except for --text, --explain and the fit text export.
 */
#include "cli/command_data.h"
#include "cli/commands.h"
#include "cli/fit_batch.h"
#include "cli/json_out.h"

#include "common/clock.h"
#include "common/file_io.h"
#include "common/format.h"
#include "common/json.h"
#include "common/messages.h"
#include "common/numbers.h"
#include "common/text.h"
#include "common/version.h"
#include "fit/fit.h"
#include "formats/exports.h"
#include "formats/fit_text.h"
#include "formats/setup_file.h"
#include "rules/calc.h"
#include "rules/cap_analysis.h"
#include "rules/derived.h"
#include "rules/rules.h"
#include "session/session.h"
#include "simulation/simulation.h"

#include <algorithm>
#include <atomic>
#include <iostream>
#include <optional>
#include <ostream>
#include <thread>

namespace kh {

namespace {

// Indexed by SlotType, so the order is fixed: 0 is high, 1 medium, 2 low and 3 rig. A further kind
// of slot needs its name here before PrintFit can show it.
const char* const kSlotRowNames[] = {"high", "medium", "low", "rig"};

// Gives "-" for a number that is unset, so a line reads "range -" for a module without that value
// instead of showing the marker as if it were a figure.
std::string Number(double v, const char* pattern = "0.##")
{
    return IsUnset(v) ? std::string("-") : FormatFloat(pattern, v);
}

// Standard input holds one fit or a batch of them: larger than any batch a killboard feeds, it is
// refused before it fills the memory (/dev/zero would never end).
constexpr uint64_t kMostStandardInput = uint64_t{64} << 20;

// A fit named on the command line: its bytes (standard input for "-"), or nothing with why said.
std::optional<std::string> ReadFitArgument(const std::string& name, std::ostream& err)
{
    std::string why;
    // Standard input may hold a batch and gets a limit of its own, 64 MiB; a named file gets the
    // limit for fit files.
    std::optional<std::string> bytes =
        name == "-" ? ReadStreamBytes(std::cin, why, kMostStandardInput) : ReadFileBytes(name, why, kMostFitBytes);
    if (!bytes)
        err << name << ": " << why << "\n";
    // An empty optional means that the error line is already written, so callers simply return 1.
    return bytes;
}

// The fit as a person reads it: the labels as the fitting view lays them out, the slots with their
// values, the drones, then the effect log.
void PrintFit(const TFit& fit, const TCharacter* character, std::ostream& out)
{
    const TFittedShip& ship = fit.DisplayShip();
    const bool hasShip = fit.ActiveShip() != nullptr;
    out << (hasShip ? ship.typeName : std::string("<select a ship! (drag one here)>"));
    out << "  (" << (character ? character->name : std::string("no character")) << ")\n";
    // With no ship there is nothing to lay out: the heading with its hint is the whole output.
    if (!hasShip)
        return;
    for (const TLabelRow& l : LabelRows(ShowShip(fit.Result(), SystemClock::Instance())))
        out << "  " << l.id << ": " << l.text << (l.over ? "  (over)" : "") << "\n";
    const TDerived derived = ComputeDerived(fit);
    out << "  dps: " << Number(derived.dps, "0.0") << " (drones " << Number(derived.droneDps, "0.0")
        << "), volley: " << Number(derived.volley, "0.0") << "\n";
    out << "\nslots\n";
    for (const auto& row : fit.Slots()) {
        for (const TSlot& slot : row) {
            // Slots that are not enabled are left out, while an enabled slot with no module is
            // printed as empty, so free slots can be seen.
            if (!slot.Enabled)
                continue;
            out << "  " << kSlotRowNames[slot.SlotType] << " " << slot.SlotNr << ": "
                << (slot.Module ? slot.Module->typeName : std::string("(empty)"));
            if (slot.Charge)
                out << " [" << slot.Charge->typeName << "]";
            // The computed values are looked up by slot in the fit's result; an empty slot has no
            // module to state them for, so its line ends here.
            if (slot.Module) {
                const TSlotValues& v = fit.Result().Slot(slot).values;
                out << (slot.Active ? "" : " (off)") << (slot.AutoRepeat ? " (repeat)" : "");
                out << "  cpu " << Number(v.cpu) << ", power " << Number(v.power) << ", cap " << Number(v.capacitorNeed)
                    << ", range " << Number(v.maxRange) << ", cycle " << Number(v.cycleTime, "0") << " ms";
            }
            out << "\n";
        }
    }
    if (!fit.Drones().empty()) {
        out << "\ndrones\n";
        // "x5 (3 launched)" is a stack of five of which three are launched.
        for (const TDroneStack& d : fit.Drones())
            out << "  " << d.drone->typeName << " x" << d.count << " (" << d.launched << " launched)\n";
    }
    // The same choice, 2 with a character and 1 without, is made for --explain in CmdFit; the two
    // must agree for both to show the same log.
    out << "\neffects\n" << ShowEffectLog(fit.Result(), character ? 2 : 1);
}

} // namespace

// Works in two ways. A batch goes to FitBatch; a single named file is read here, so that its form
// can be told from its content, and then shown as the effect log, as text or as JSON.
int CmdFit(const TOptions& o, std::ostream& out, std::ostream& err)
{
    if (o.positional.empty())
        throw TUsageError{"fit takes a set-up file (or fit text, or - for standard input)"};
    // Besides several names, standard input, --jobs and --brief choose the batch even for a single
    // fit: "fit a.xml --brief" is a batch of one. --text and --explain have no place there and are
    // refused before a fit is read.
    if (o.positional.size() > 1 || o.positional[0] == "-" || o.jobs > 0 || o.brief) {
        if (o.text || o.explain)
            throw TUsageError{"--text and --explain show one fit; a batch writes one JSON object a line"};
        return FitBatch(o, out, err, std::cin);
    }
    // Fit text is read as Paste fit reads it; a set-up file as the window opens it.
    const std::string& name = o.positional[0];
    // The bytes are needed to tell the form. A set-up file is then loaded by its path in
    // LoadForCommand, while fit text is used from these bytes.
    const std::optional<std::string> bytes = ReadFitArgument(name, err);
    if (!bytes)
        return 1;
    const bool fitText = LooksLikeFitText(*bytes);
    // For fit text, -1 keeps LoadForCommand from reading the file as a set-up; it leaves `fit`
    // null, and the block below fills it.
    auto l = LoadForCommand(o, {.character = true, .setupArg = fitText ? -1 : 0}, err);
    if (!l)
        return 1;
    std::string leftOut;
    if (fitText) {
        TGameData& d = l->Data();
        // Set up as LoadForCommand does it: the fit on the session's effects and rules, and the
        // character in place before the text is applied.
        l->fit = std::make_unique<TFit>(&d.effects, d.gameRules.get());
        l->fit->SetCharacter(l->character);
        if (const std::string error = ReadFitSource(d, *l->fit, *bytes, leftOut); !error.empty()) {
            err << name << ": " << error << "\n";
            return 1;
        }
    }
    const TFit& fit = *l->fit;
    // Tested ahead of --text, so --explain wins when both are given.
    if (o.explain) {
        // Each number a modifier changed, with the modifiers behind it in the order applied.
        out << ShowEffectLog(fit.Result(), l->character ? 2 : 1);
        return 0;
    }
    if (o.text) {
        PrintFit(fit, l->character, out);
        return 0;
    }
    TJsonWriter w;
    w.BeginObject();
    WriteFitFields(w, fit, l->character);
    // The key is present when something was left out and absent otherwise. A set-up file does not
    // produce it, since `leftOut` is filled on the fit text path.
    if (!leftOut.empty())
        w.Key("leftOut").String(leftOut);
    return PrintWithMessages(w, *l, out);
}

// Runs the capacitor simulation over the seconds asked for, then reports the state it ended in.
// `l` owns the fit and the message list that the simulation is given, so it must outlive `sim`.
int CmdSimulate(const TOptions& o, std::ostream& out, std::ostream& err)
{
    if (o.positional.size() != 1 || o.seconds < 0)
        throw TUsageError{"simulate takes one set-up file and --seconds S"};
    // A week is 604,800 seconds; the cap bounds both the work and the size of the log.
    if (o.seconds > 7 * 86400)
        throw TUsageError{"--seconds: at most a week"};
    auto l = LoadForCommand(o, {.character = true, .setupArg = 0}, err);
    if (!l)
        return 1;
    TFit& fit = *l->fit;
    TSimulation sim(fit, &l->messages);
    // The log goes to its file as it is written (a week of it is far more than memory should
    // hold), and is not kept at all when no file asks for it.
    std::optional<TAtomicFile> log;
    if (!o.logFile.empty()) {
        // Opened before the run so that rows can be streamed from the first step on. The callback
        // refers to `log`, so it must be taken off before the log is finished.
        log.emplace(o.logFile);
        sim.StreamLogTo([&log](std::string_view row) {
            log->Write(row);
            log->Write("\r\n");
        });
    } else {
        sim.logSwitch = false;
    }
    // Simulated time only: nothing waits for the wall clock.
    if (sim.StartSimulation()) {
        // Modules are started once the simulation has accepted the start and before time moves on.
        // Advance takes milliseconds: 90 seconds are passed as 90,000.
        sim.StartEveryCapacitorModule();
        sim.Advance(o.seconds * 1000);
        // Shorter than a step: the verdict of the moment all the same.
        if (sim.Texts().verdict.empty())
            sim.SimulationStep();
    }
    // Done whether or not the simulation started, so the log asked for is committed in both cases.
    // The stream is detached first: a row arriving after the commit would go to a finished file.
    if (log) {
        sim.StreamLogTo(nullptr);
        std::string why;
        // A log that cannot be put in place ends the command before the JSON is begun, so a result
        // on `out` means that the log was written too.
        if (!log->Commit(&why)) {
            err << why << "\n";
            return 1;
        }
    }
    // Read after the run, so the figures are those of the moment simulated time ended. Without a
    // ship the same keys are written, with null for the ship, empty texts, and recharge and
    // capacitor unset.
    const TFittedShip& ship = sim.Ship();
    const double curveTime = ship.CurveTime(fit.clock());
    const bool hasShip = fit.ActiveShip() != nullptr;
    TJsonWriter w;
    w.BeginObject();
    w.Key("ship");
    if (hasShip)
        w.String(fit.ActiveShip()->typeName);
    else
        w.Null();
    w.Key("seconds").Number(o.seconds);
    w.Key("verdict").String(hasShip ? sim.Texts().verdict : std::string());
    w.Key("drain").Number(sim.LastDrain());
    w.Key("recharge").Number(hasShip ? ship.RechargePerSecond(curveTime) : kUnset);
    w.Key("capacitor").Number(hasShip ? ship.CapAt(curveTime) : kUnset);
    w.Key("cycles").BeginArray();
    for (const auto& row : fit.Slots()) {
        for (const TSlot& s : row) {
            // Empty slots have no cycles to count and are left out; a module that completed none
            // is still listed, with its count.
            if (!s.Module)
                continue;
            w.BeginObject();
            WriteSlotFields(w, s);
            w.Key("cycles").Int(sim.Cycle(s).count);
            w.EndObject();
        }
    }
    w.EndArray();
    w.Key("refused").Int(sim.RefusedCount());
    w.Key("explanation").String(hasShip ? sim.Explanation() : std::string());
    // The run may be absent and is passed as a pointer, null in that case.
    WriteCapacitorRun(w, sim.Run() ? &*sim.Run() : nullptr, sim.Counted(), sim.SwitchedOff());
    return PrintWithMessages(w, *l, out);
}

// Reached from CmdCapacitor, which has checked that there is exactly one positional argument;
// LoadForCommand reads it as the set-up. Unlike CmdSimulate it steps no simulation itself: the
// figures come from ComputeDerived and the fit's result.
int CapacitorOfSetup(const TOptions& o, std::ostream& out, std::ostream& err)
{
    auto l = LoadForCommand(o, {.character = true, .setupArg = 0}, err);
    if (!l)
        return 1;
    const TFit& fit = *l->fit;
    if (!fit.ActiveShip()) {
        err << kSelectShipFirst << "\n";
        return 1;
    }
    // The fit's own capacitor, every module switched on running: what the Fit tab and `fit` show.
    const TDerived derived = ComputeDerived(fit);
    const TFittedShip& ship = fit.DisplayShip();
    TJsonWriter w;
    w.BeginObject();
    w.Key("ship").String(fit.ActiveShip()->typeName);
    w.Key("capacity").Number(ship.capacitorCapacity);
    w.Key("recharge").Number(ship.rechargeRate);
    w.Key("drain").Number(derived.capacitorDrain);
    // The key is written in both cases, with null when ComputeDerived gives no stable level, so a
    // reader need not test whether it is there.
    w.Key("stableLevel");
    if (derived.capacitorStable)
        w.Number(*derived.capacitorStable);
    else
        w.Null();
    w.Key("secondsToEmpty").Number(derived.secondsToEmpty);
    const TCapacitorTexts texts = CapacitorTexts(fit.Result());
    w.Key("verdict").String(texts.verdict);
    w.Key("explanation").String(texts.explanation);
    WriteCapacitorRun(w, derived.capacitorRun ? &*derived.capacitorRun : nullptr, derived.capacitorCounted);
    return PrintWithMessages(w, *l, out);
}

int CmdExport(const TOptions& o, std::ostream& out, std::ostream& err)
{
    // The count is tested first, so that the first place can be read. The kind of page stands at
    // place 0 and the set-up at 1, which is why setupArg is 1 below.
    if (o.positional.size() != 2 || (o.positional[0] != "html" && o.positional[0] != "testsheet") || o.outFile.empty())
        throw TUsageError{"export takes html or testsheet, one set-up file and --out FILE"};
    auto l = LoadForCommand(o, {.character = true, .setupArg = 1}, err);
    if (!l)
        return 1;
    const TFit& fit = *l->fit;
    // The HTML page is made with or without a character, which goes in as a pointer; the test
    // sheet takes a reference, so a missing character has to stop the command before that call.
    if (o.positional[0] == "html") {
        if (!fit.ActiveShip()) {
            err << kSelectShipFirst << "\n";
            return 1;
        }
        return WritePage(ShipHtmlLines(fit, l->character, SystemClock::Instance()), o.outFile, out, err);
    }
    if (!l->character) {
        err << kNoCharacterSelected << "\n";
        return 1;
    }
    return WritePage(TestSheetLines(fit, *l->character, SystemClock::Instance(), GetVersionString("FileVersion")),
                     o.outFile, out, err);
}

// Reads the text before the data, so a missing file is reported without the work of loading. The
// fit gets no character: the command reports what was understood of the text, not what a pilot
// would get from it.
int CmdEftImport(const TOptions& o, std::ostream& out, std::ostream& err)
{
    if (o.positional.size() != 1)
        throw TUsageError{"eft-import takes one file"};
    const std::optional<std::string> text = ReadFitArgument(o.positional[0], err);
    if (!text)
        return 1;
    auto l = LoadForCommand(o, {}, err);
    if (!l)
        return 1;
    const TGameData& d = l->Data();
    const TFitText fitText = ReadFitText(*text, d.ships, d.modules, d.gameRules.get());
    if (!fitText.ok) {
        err << o.positional[0] << ": " << fitText.error << "\n";
        return 1;
    }
    TFit fit(&d.effects, d.gameRules.get());
    std::vector<std::string> notPlaced;
    // Parsing and placing are two steps with separate losses: ReadFitText reports in the lists of
    // `fitText`, ApplySetup in `notPlaced`.
    ApplySetup(fit, fitText.setup, d.ships, d.modules, &notPlaced);
    // Saved before the report, so a report on `out` means that the file asked for was written.
    if (!o.outFile.empty()) {
        std::string why;
        if (!SaveSetupFile(fit, o.outFile, &why)) {
            err << why << "\n";
            return 1;
        }
    }
    TJsonWriter w;
    w.BeginObject();
    w.Key("ship").String(fitText.shipName);
    w.Key("fit").String(fitText.fitName);
    w.Key("slots").BeginArray();
    for (const auto& row : fit.Slots()) {
        for (const TSlot& s : row) {
            if (!s.Module)
                continue;
            w.BeginObject();
            WriteSlotFields(w, s);
            w.EndObject();
        }
    }
    w.EndArray();
    WriteDroneBay(w, fit);
    WriteBody(w, fit);
    // Ties each JSON key to its list. The loop writes the key even when the list is empty, so a
    // reader can rely on it.
    const std::pair<const char*, const TLeftOut*> reports[] = {
        {"unknown", &fitText.unknown},     {"skipped", &fitText.skipped},           {"noSlot", &fitText.noSlot},
        {"noBayRoom", &fitText.noBayRoom}, {"wrongRigSize", &fitText.wrongRigSize}, {"badCharges", &fitText.badCharges},
        {"renamed", &fitText.renamed}};
    for (const auto& [key, items] : reports) {
        w.Key(key);
        WriteStrings(w, items->Lines());
    }
    // What the text named that the fit did not take (an implant of a slot taken twice, ...).
    w.Key("notPlaced");
    WriteStrings(w, notPlaced);
    // Closed here and not through PrintWithMessages, so this report carries no "messages" key.
    w.EndObject();
    out << w.Text() << "\n";
    return 0;
}

int CmdEftExport(const TOptions& o, std::ostream& out, std::ostream& err)
{
    if (o.positional.size() != 1)
        throw TUsageError{"eft-export takes one set-up file"};
    // The name goes into the header line: a line break would start a second one.
    if (HasControlCharacter(o.name))
        throw TUsageError{"--name must not hold a line break or another control character"};
    auto l = LoadForCommand(o, {.setupArg = 0}, err);
    if (!l)
        return 1;
    const TFit& fit = *l->fit;
    if (!fit.ActiveShip()) {
        err << kSelectShipFirst << "\n";
        return 1;
    }
    // The name given, else the fit's own (a set-up file's), else the file's.
    const std::string name = !o.name.empty()       ? o.name
                             : !fit.Name().empty() ? fit.Name()
                                                   : std::filesystem::path(o.positional[0]).stem().string();
    // Checked a second time because the name may now come from the set-up or from the file's name,
    // which the test of --name did not see. With no other name, "fits/Brawler.xml" gives
    // "Brawler". The fault lies in the input here, so the status is 1 and not that of a usage
    // error.
    if (HasControlCharacter(name)) {
        err << o.positional[0] << ": the file name, the fit's name, holds a control character; give one with --name\n";
        return 1;
    }
    out << WriteFitText(fit, name);
    return 0;
}

} // namespace kh
