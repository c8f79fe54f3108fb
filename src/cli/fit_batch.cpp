#include "cli/fit_batch.h"

#include "cli/command_data.h"
#include "cli/commands.h"
#include "cli/json_out.h"

#include "common/file_io.h"
#include "common/format.h"
#include "common/json.h"
#include "common/text.h"
#include "fit/fit.h"
#include "fit/fit_comparison.h"
#include "formats/fit_exchange.h"
#include "formats/fit_text.h"
#include "formats/setup_file.h"
#include "rules/derived.h"
#include "rules/game_rules.h"
#include "session/session.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <istream>
#include <map>
#include <mutex>
#include <ostream>
#include <sstream>
#include <thread>

namespace kh {

namespace {

// One fit of a batch: where it came from and what it holds (a set-up file or fit text), or why it
// could not be read.
struct TFitSource
{
    std::string name;
    std::string text;
    std::string error;
};

// Standard input in one piece (a set-up file, or text in an encoding other than UTF-8): larger
// than any batch a killboard feeds, it is refused before it fills the memory.
constexpr uint64_t kMostStandardInput = uint64_t{64} << 20;

// A fit of text starts at its header line, a ship DNA on a line of its own.
bool StartsFit(const std::string& line)
{
    return IsFitTextHeader(line) || DetectFitFormat(line) == TFitFormat::Dna;
}

// The fits of a batch in the order given: the files named (each read when its turn comes) and the
// fits of standard input, each from its header line, read as they come.
class TFitFeed
{
public:
    TFitFeed(const std::vector<std::string>& names, std::istream& in) : names_(names), in_(in) {}

    // The next fit; false at the end.
    bool Next(TFitSource& out)
    {
        while (true) {
            if (reading_) {
                if (NextOfStandardInput(out))
                    return true;
                reading_ = false;
                continue;
            }
            if (at_ >= names_.size())
                return false;
            const std::string& name = names_[at_++];
            if (name == "-") {
                StartStandardInput();
                continue;
            }
            std::string why;
            std::optional<std::string> text = ReadFileBytes(name, why, kMostFitBytes);
            out = {name, text ? std::move(*text) : std::string(), text ? std::string() : why};
            return true;
        }
    }
    // Whether standard input held no fit.
    bool EmptyInput() const { return sawInput_ && inputFits_ == 0 && fatal_.empty(); }
    // Why standard input could not be read at all (empty when it could).
    const std::string& Fatal() const { return fatal_; }

private:
    void StartStandardInput()
    {
        reading_ = true;
        sawInput_ = true;
        whole_.clear();
        wholeAt_ = 0;
        pending_.clear();
        // A set-up file, or text in another encoding than UTF-8, is read in one piece; UTF-8 fit
        // text as it comes.
        const int first = in_.peek();
        // The web interface's fits are read whole too: an object, or an array (which a fit text's
        // header line is not).
        if (first == '{' || first == '[') {
            std::string line;
            ReadLine(line);
            if (first == '[' && IsFitTextHeader(line) && DetectFitFormat(line) != TFitFormat::EsiJson) {
                pending_ = std::move(line);
                return;
            }
            std::string why;
            std::optional<std::string> rest = ReadStreamBytes(in_, why, kMostStandardInput);
            if (!rest) {
                fatal_ = why;
                reading_ = false;
                return;
            }
            whole_ = {{"-", line + *rest, {}}};
            return;
        }
        if (first == '<' || first == 0xFF || first == 0xFE || first == 0) {
            std::string why;
            std::optional<std::string> all = ReadStreamBytes(in_, why, kMostStandardInput);
            if (!all) {
                fatal_ = why;
                reading_ = false;
                return;
            }
            if (all->find("<shipTemplate") != std::string::npos || DetectFitFormat(*all) == TFitFormat::GameXml) {
                whole_ = {{"-", std::move(*all), {}}};
                return;
            }
            // The fits of the decoded text, each from its header.
            const std::string text = DecodeText(*all);
            std::istringstream lines(text);
            int n = 0;
            for (std::string line; std::getline(lines, line);) {
                if (IsFitTextHeader(line) || whole_.empty())
                    whole_.push_back({"-#" + std::to_string(++n), {}, {}});
                whole_.back().text += line + "\n";
            }
        }
    }

    bool NextOfStandardInput(TFitSource& out)
    {
        if (!whole_.empty() || wholeAt_ > 0) {
            if (wholeAt_ >= whole_.size())
                return false;
            out = std::move(whole_[wholeAt_++]);
            if (out.text.find_first_not_of(" \t\r\n") == std::string::npos && out.error.empty())
                return NextOfStandardInput(out);
            ++inputFits_;
            return true;
        }
        // Lines up to the next header make a fit; a fit larger than a set-up file may be is cut
        // off with why.
        std::string line;
        while (ReadLine(line)) {
            if (StartsFit(line) && !pending_.empty()) {
                if (Emit(out)) {
                    pending_ = std::move(line);
                    return true;
                }
            }
            if (pending_.size() + line.size() <= kMostFitBytes)
                pending_ += line;
            else
                tooLarge_ = true;
        }
        in_.clear();
        return !pending_.empty() && Emit(out);
    }

    // A line with its line break; one longer than a fit may be is kept only as far as that (the
    // fit is then too large), so that no line fills the memory.
    bool ReadLine(std::string& line)
    {
        line.clear();
        char buffer[4096];
        uint64_t dropped = 0;
        while (in_.get(buffer, sizeof buffer, '\n') || in_.gcount() > 0 || (!in_.eof() && !in_.bad())) {
            if (in_.fail() && in_.gcount() == 0)
                in_.clear(); // an empty line: get() stores nothing and fails
            if (line.size() <= kMostFitBytes) {
                line.append(buffer, static_cast<size_t>(in_.gcount()));
            } else {
                tooLarge_ = true;
                // A line without end (a device of zeros, a stream of one character) is no fit.
                if ((dropped += static_cast<uint64_t>(in_.gcount())) > kMostStandardInput) {
                    fatal_ = "a line of over " + std::to_string(kMostStandardInput >> 20) + " MiB: no fit text";
                    line.clear();
                    return false;
                }
            }
            if (in_.peek() == '\n') {
                in_.get();
                line += "\n";
                return true;
            }
            if (in_.eof())
                break;
        }
        return !line.empty();
    }

    // The fit gathered so far, unless it is only blank lines; false for none.
    bool Emit(TFitSource& out)
    {
        const bool blank = pending_.find_first_not_of(" \t\r\n") == std::string::npos;
        if (blank) {
            pending_.clear();
            return false;
        }
        out = {"-#" + std::to_string(++inputFits_), std::move(pending_), {}};
        if (tooLarge_)
            out.error = "a fit of over " + std::to_string(kMostFitBytes >> 20) + " MiB: no fit is that large";
        tooLarge_ = false;
        pending_.clear();
        return true;
    }

    const std::vector<std::string>& names_;
    std::istream& in_;
    size_t at_ = 0;
    bool reading_ = false;
    bool sawInput_ = false;
    size_t inputFits_ = 0;
    std::string pending_;
    bool tooLarge_ = false;
    std::vector<TFitSource> whole_;
    size_t wholeAt_ = 0;
    std::string fatal_;
};

// The numbers players compare, the fitting use and the problems of a fit.
void WriteBriefFields(TJsonWriter& w, const TFit& fit)
{
    const TFittedShip& ship = fit.DisplayShip();
    const TDerived d = ComputeDerived(fit);
    w.Key("ship").String(ship.typeName);
    w.Key("name").String(fit.Name());
    w.Key("dps").Number(d.dps);
    w.Key("volley").Number(d.volley);
    w.Key("droneDps").Number(d.droneDps);
    w.Key("ehp").BeginArray().Number(d.ehpShield).Number(d.ehpArmor).Number(d.ehpHull).EndArray();
    w.Key("ehpTotal").Number(d.ehpTotal);
    w.Key("maxVelocity").Number(ship.maxVelocity);
    w.Key("alignTime").Number(d.alignTime);
    w.Key("capacitorStable");
    if (d.capacitorStable)
        w.Number(*d.capacitorStable);
    else
        w.Null();
    w.Key("secondsToEmpty").Number(d.secondsToEmpty);
    w.Key("cpu").BeginArray().Number(ship.cpuUsed).Number(ship.cpuOutput).EndArray();
    w.Key("power").BeginArray().Number(ship.powerUsed).Number(ship.powerOutput).EndArray();
    w.Key("problems").BeginArray();
    for (const TFitProblem& p : FitProblems(fit))
        w.String(std::string(ProblemCode(p.kind)));
    w.EndArray();
}

using TSkillLevels = std::shared_ptr<const std::vector<std::pair<uint32_t, int>>>;

// The lines of a batch for one source: each fit's report, or why it has none (and then `failed`).
// Most sources hold one fit; the game's fitting file and the web interface's may hold many, a line
// each ("file.xml#2").
std::string FitLines(TCommandData& l, const TSkillLevels& skills, const TFitSource& source, bool brief, bool& failed)
{
    TGameData& d = l.Data();
    failed = false;
    auto line = [&](const std::string& name, const std::function<std::string(TFit&, std::string&)>& read) {
        TJsonWriter w;
        w.BeginObject();
        w.Key("source").String(name);
        TFit fit(&d.effects, d.gameRules.get());
        fit.SetCharacter(l.character);
        // Every fit of the batch is the one pilot's; a lean line wants the numbers alone.
        fit.ShareSkillLevels(skills);
        fit.ComputeNumbersOnly(brief);
        std::string leftOut;
        const std::string error = read(fit, leftOut);
        if (!error.empty()) {
            failed = true;
            w.Key("error").String(error);
        } else {
            if (brief)
                WriteBriefFields(w, fit);
            else
                WriteFitFields(w, fit, l.character);
            w.Key("leftOut").String(leftOut);
        }
        w.EndObject();
        return w.Text();
    };
    if (!source.error.empty())
        return line(source.name, [&](TFit&, std::string&) { return source.error; });
    const TFitFormat form = DetectFitFormat(source.text);
    if (form != TFitFormat::GameXml && form != TFitFormat::EsiJson && form != TFitFormat::Dna)
        return line(source.name,
                    [&](TFit& fit, std::string& leftOut) { return ReadFitSource(d, fit, source.text, leftOut); });
    const TFitsRead read = ReadFits(source.text, d.ships, d.modules, d.gameRules.get());
    if (!read.error.empty())
        return line(source.name, [&](TFit&, std::string&) { return read.error; });
    std::string lines;
    for (size_t k = 0; k < read.fits.size(); ++k) {
        const std::string name = read.fits.size() > 1 ? source.name + "#" + std::to_string(k + 1) : source.name;
        lines += (k ? "\n" : "") + line(name, [&](TFit& fit, std::string& leftOut) {
                     return ApplyFitRead(d, fit, read.fits[k], leftOut);
                 });
    }
    return lines;
}

} // namespace

std::string ApplyFitRead(TGameData& d, TFit& fit, const TFitText& text, std::string& leftOut)
{
    if (!text.ok)
        return text.error;
    if (!ApplyFitText(fit, text, d.ships, d.modules, leftOut))
        return "unknown ship \"" + text.shipName + "\"";
    return {};
}

std::string ReadFitSource(TGameData& d, TFit& fit, const std::string& source, std::string& leftOut)
{
    if (LooksLikeFitText(source))
        return ApplyFitRead(d, fit, ReadFitText(source, d.ships, d.modules, d.gameRules.get()), leftOut);
    if (const TFitFormat form = DetectFitFormat(source); form != TFitFormat::SetupFile && form != TFitFormat::Unknown) {
        // One fit: the first of a file of several.
        const TFitsRead read = ReadFits(source, d.ships, d.modules, d.gameRules.get());
        if (!read.error.empty())
            return read.error;
        const std::string error = ApplyFitRead(d, fit, read.fits[0], leftOut);
        if (error.empty() && read.fits.size() > 1)
            leftOut += (leftOut.empty() ? "" : "\n") +
                       Format("the first of %d fits (the batch reads them all)", static_cast<int>(read.fits.size()));
        return error;
    }
    TSTProcessor reader;
    const TShipSetup& setup = *reader.setup;
    std::vector<std::string> placed;
    if (reader.ReadSetupText(source) != 0 || !ApplySetup(fit, setup, d.ships, d.modules, &placed) || !fit.ActiveShip())
        return std::string(kNotASetup);
    leftOut = JoinLeftOut(placed);
    return {};
}

int FitBatch(const TOptions& o, std::ostream& out, std::ostream& err, std::istream& in)
{
    // A file that is not there ends the batch before it starts, as a single fit's would.
    for (const std::string& name : o.positional) {
        std::error_code ec;
        if (name != "-" && !std::filesystem::is_regular_file(name, ec)) {
            std::string why;
            ReadFileBytes(name, why, kMostFitBytes);
            err << name << ": " << (why.empty() ? std::string("not a file") : why) << "\n";
            return 1;
        }
    }
    auto l = LoadForCommand(o, {.character = true}, err);
    if (!l)
        return 1;
    TFitFeed feed(o.positional, in);
    // Standard input that could not be read, or held no fit: said, and the batch failed.
    auto inputFault = [&] {
        const std::string why = !feed.Fatal().empty() ? feed.Fatal()
                                : feed.EmptyInput()   ? std::string("standard input holds no fit")
                                                      : std::string();
        if (!why.empty())
            err << "-: " << why << "\n";
        return !why.empty();
    };
    const unsigned jobs = static_cast<unsigned>(std::clamp(o.jobs, 1, kMostJobs));
    bool anyFailed = false;
    TFitSource source;
    const TSkillLevels skills =
        std::make_shared<const std::vector<std::pair<uint32_t, int>>>(GameSkillLevels(l->character));
    // The first fit on this thread: what the data builds on first use (name indexes, sorted effect
    // lists) is built before any thread shares it.
    if (!feed.Next(source))
        return inputFault() ? 1 : 0;
    {
        bool failed = false;
        out << FitLines(*l, skills, source, o.brief, failed) << "\n";
        out.flush();
        anyFailed = failed;
    }
    // The rest on the threads, a window of fits in flight; each line written once those before it
    // are, the output flushed whenever the writer waits.
    std::mutex m;
    std::condition_variable changed;
    std::deque<std::pair<size_t, TFitSource>> todo;
    std::map<size_t, std::pair<std::string, bool>> done;
    bool ended = false;
    size_t fed = 0, written = 0;
    const size_t window = 64 * static_cast<size_t>(jobs);
    auto worker = [&] {
        std::unique_lock lock(m);
        while (true) {
            changed.wait(lock, [&] { return !todo.empty() || ended; });
            if (todo.empty())
                return;
            auto [index, src] = std::move(todo.front());
            todo.pop_front();
            lock.unlock();
            bool failed = false;
            std::string line = FitLines(*l, skills, src, o.brief, failed);
            lock.lock();
            done.emplace(index, std::pair{std::move(line), failed});
            changed.notify_all();
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < jobs; ++t)
        threads.emplace_back(worker);
    auto writeReady = [&](std::unique_lock<std::mutex>& lock) {
        for (auto it = done.find(written); it != done.end(); it = done.find(written)) {
            std::string line = std::move(it->second.first);
            anyFailed = anyFailed || it->second.second;
            done.erase(it);
            ++written;
            lock.unlock();
            out << line << "\n";
            lock.lock();
        }
    };
    auto wait = [&](std::unique_lock<std::mutex>& lock, auto until) {
        while (true) {
            writeReady(lock);
            if (until())
                return;
            lock.unlock();
            out.flush();
            lock.lock();
            if (until() || done.count(written))
                continue;
            changed.wait(lock);
        }
    };
    while (true) {
        // What is done goes out before the next fit is read: a feed that trickles (a killboard's)
        // gets each line as soon as it can.
        {
            std::unique_lock lock(m);
            const size_t before = written;
            writeReady(lock);
            if (written != before) {
                lock.unlock();
                out.flush();
            }
        }
        if (!feed.Next(source))
            break;
        std::unique_lock lock(m);
        wait(lock, [&] { return fed - written < window; });
        todo.emplace_back(fed++, std::move(source));
        changed.notify_all();
    }
    {
        std::unique_lock lock(m);
        ended = true;
        changed.notify_all();
        wait(lock, [&] { return written == fed; });
    }
    for (std::thread& t : threads)
        t.join();
    out.flush();
    return inputFault() || anyFailed ? 1 : 0;
}

} // namespace kh

namespace kh {

int CmdDiff(const TOptions& o, std::ostream& out, std::ostream& err)
{
    if (o.positional.size() < 2)
        throw TUsageError{"diff takes two fits or more"};
    auto l = LoadForCommand(o, {.character = true}, err);
    if (!l)
        return 1;
    TGameData& d = l->Data();
    std::vector<std::unique_ptr<TFit>> fits;
    for (const std::string& name : o.positional) {
        std::string why;
        const std::optional<std::string> text = ReadFileBytes(name, why, kMostFitBytes);
        auto fit = std::make_unique<TFit>(&d.effects, d.gameRules.get());
        fit->SetCharacter(l->character);
        std::string leftOut;
        if (!text || !(why = ReadFitSource(d, *fit, *text, leftOut)).empty()) {
            err << name << ": " << why << "\n";
            return 1;
        }
        fits.push_back(std::move(fit));
    }
    std::vector<const TFit*> all;
    for (const auto& f : fits)
        all.push_back(f.get());
    const TFitComparison c = CompareFits(all);
    TJsonWriter w;
    w.BeginObject();
    w.Key("character");
    if (l->character)
        w.String(l->character->name);
    else
        w.Null();
    w.Key("fits").BeginArray();
    for (size_t i = 0; i < all.size(); ++i) {
        w.BeginObject();
        w.Key("source").String(o.positional[i]);
        w.Key("ship").String(c.ships[i]);
        w.Key("name").String(c.names[i]);
        w.EndObject();
    }
    w.EndArray();
    auto number = [&](double v) {
        if (IsUnset(v))
            w.Null();
        else
            w.Number(v);
    };
    // Each number, its values, how far each fit is from the first and which is best.
    w.Key("numbers").BeginArray();
    for (const TComparedNumber& n : c.numbers) {
        w.BeginObject();
        w.Key("key").String(n.key);
        w.Key("caption").String(n.caption);
        w.Key("unit").String(n.unit);
        w.Key("higherIsBetter").Bool(n.higherIsBetter);
        w.Key("values").BeginArray();
        for (double v : n.values)
            number(v);
        w.EndArray();
        w.Key("differences").BeginArray();
        for (double v : n.values)
            number(IsUnset(v) || IsUnset(n.values[0]) ? kUnset : v - n.values[0]);
        w.EndArray();
        int best = -1;
        for (size_t i = 0; i < n.values.size(); ++i)
            if (!IsUnset(n.values[i]) &&
                (best < 0 || (n.higherIsBetter ? n.values[i] > n.values[static_cast<size_t>(best)]
                                               : n.values[i] < n.values[static_cast<size_t>(best)])))
                best = static_cast<int>(i);
        w.Key("best").Int(best);
        w.EndObject();
    }
    w.EndArray();
    w.Key("items").BeginArray();
    for (const TComparedItem& item : c.differences) {
        w.BeginObject();
        w.Key("where").String(item.where);
        w.Key("item").String(item.item);
        w.Key("counts").BeginArray();
        for (int n : item.counts)
            w.Int(n);
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    return PrintWithMessages(w, *l, out);
}

} // namespace kh
