// `convert`: fits from one form into another (fit text, the game's fitting file, ship DNA, the web
// interface's JSON), the input's form told from its content.

#include "cli/command_data.h"
#include "cli/commands.h"
#include "cli/fit_batch.h"

#include "common/file_io.h"
#include "common/text.h"
#include "formats/fit_exchange.h"
#include "formats/fit_text.h"
#include "session/session.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>

namespace kh {

namespace fs = std::filesystem;

namespace {

constexpr size_t kMostFolderFiles = 10'000;

} // namespace

// Checks the arguments, lists the input files, loads the data, reads the fits and writes them in
// one go at the end. An input that fails is reported and passed over, so one bad file in a folder
// does not cost the others.
int CmdConvert(const TOptions& o, std::ostream& out, std::ostream& err)
{
    if (o.positional.size() != 1)
        throw TUsageError{"convert takes one file of fits (- reads standard input)"};
    const std::string& to = o.to;
    if (to != "text" && to != "xml" && to != "dna" && to != "json")
        throw TUsageError{"--to needs text, xml, dna or json"};
    const std::string& input = o.positional[0];
    // A folder: every file of fits in it (a library's own index files, "_" first, passed over).
    std::vector<std::string> files;
    // With an error code, a path that cannot be looked at counts as no folder instead of throwing;
    // it goes on as a file name, and reading it gives the message.
    std::error_code ec;
    if (input != "-" && fs::is_directory(input, ec)) {
        // Folders inside the folder are not entered. The extension, in either case, decides which
        // files are tried; the form they hold is told from their bytes later.
        for (const auto& e : fs::directory_iterator(input, ec)) {
            const std::string ext = AsciiLowerCase(e.path().extension().string());
            if (e.is_regular_file(ec) && !e.path().filename().string().starts_with("_") &&
                (ext == ".xml" || ext == ".txt" || ext == ".eft" || ext == ".json" || ext == ".dna"))
                files.push_back(e.path().string());
            // 10,000 files pass; the next one ends the command before the data is loaded.
            if (files.size() > kMostFolderFiles) {
                err << input << ": more than " << kMostFolderFiles << " files of fits in one folder\n";
                return 1;
            }
        }
        // Directory order is unspecified, so sorting makes the output repeatable. It compares
        // characters, not numbers: "fit10.txt" comes before "fit2.txt".
        std::sort(files.begin(), files.end());
    } else {
        files.push_back(input);
    }
    auto l = LoadForCommand(o, {}, err);
    if (!l)
        return 1;
    TGameData& d = l->Data();
    // Every fit the input holds (a set-up file holds one).
    std::vector<std::unique_ptr<TFit>> fits;
    bool failed = false;
    // `read` fills the new fit and returns an error, empty for success. A fit that fails is
    // dropped and marks the run as failed; parts left out are reported, and the fit is kept.
    auto take = [&](const std::string& which, const std::function<std::string(TFit&, std::string&)>& read) {
        auto fit = std::make_unique<TFit>(&d.effects, d.gameRules.get());
        std::string leftOut;
        if (const std::string error = read(*fit, leftOut); !error.empty()) {
            err << which << ": " << error << "\n";
            failed = true;
            return;
        }
        if (!leftOut.empty())
            err << which << ": left out: " << leftOut << "\n";
        fits.push_back(std::move(fit));
    };
    for (const std::string& name : files) {
        std::string why;
        const std::optional<std::string> bytes = name == "-" ? ReadStreamBytes(std::cin, why, kMostExchangeBytes)
                                                             : ReadFileBytes(name, why, kMostExchangeBytes);
        if (!bytes) {
            err << name << ": " << why << "\n";
            failed = true;
            continue;
        }
        // A set-up file holds a single fit and is applied directly; the other forms may hold many
        // and are parsed first, then turned into fits one by one.
        if (DetectFitFormat(*bytes) == TFitFormat::SetupFile) {
            take(name, [&](TFit& fit, std::string& leftOut) { return ReadFitSource(d, fit, *bytes, leftOut); });
            continue;
        }
        const TFitsRead read = ReadFits(*bytes, d.ships, d.modules, d.gameRules.get());
        if (!read.error.empty()) {
            err << name << ": " << read.error << "\n";
            failed = true;
            continue;
        }
        // Messages about a file of several fits say which one, counting from 1: the second in
        // "a.xml" is "a.xml#2".
        for (size_t k = 0; k < read.fits.size(); ++k)
            take(read.fits.size() > 1 ? name + "#" + std::to_string(k + 1) : name,
                 [&](TFit& fit, std::string& leftOut) { return ApplyFitRead(d, fit, read.fits[k], leftOut); });
    }
    if (fits.empty())
        return 1; // nothing read, nothing written
    std::vector<const TFit*> all;
    for (const auto& f : fits)
        all.push_back(f.get());
    std::string text;
    if (to == "xml") {
        text = WriteGameXml(all);
    } else if (to == "json") {
        text = all.empty() ? std::string() : WriteEsiJson(all);
    } else {
        // XML and JSON are written from the whole list at once; text and DNA are joined fit by
        // fit. DNA ends each fit with a line break, text puts one before each fit but the first.
        for (const TFit* f : all)
            text +=
                to == "dna" ? WriteShipDna(*f) + "\n" : (text.empty() ? "" : "\n") + WriteFitText(*f, f->ShownName());
    }
    std::string why;
    if (o.outFile.empty()) {
        out << text;
    } else if (!WriteFileAtomic(o.outFile, text, &why)) {
        err << o.outFile.string() << ": " << why << "\n";
        return 1;
    }
    // Status 1 can follow written output: with one of three files unreadable, the fits of the
    // other two are there and a script still learns of the loss.
    return failed ? 1 : 0;
}

} // namespace kh
