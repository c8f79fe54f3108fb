#pragma once

#include "cli/options.h"
#include "common/messages.h"

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace kh {

class TCharacter;
class TFit;
class TJsonWriter;
class TSession;
class TGameData;

// What a data command loads before it works.
inline constexpr std::string_view kNotASetup = "not a set-up file or fit text the program can read";

struct TLoadWhat
{
    // The character of --all-skills N or --character NAME (none with neither).
    bool character = false;
    // The roster's pilot named by --character, which must be given.
    bool pilot = false;
    // A fit for the character, read from the set-up file at this place among the positional
    // arguments (-1: none).
    int setupArg = -1;
    // Whether the command goes on when data files are missing or damaged (it reports them itself);
    // the others refuse, naming the files.
    bool despiteFaults = false;
};

// What a data command works on: the program folder's data, with the messages of loading, and what
// TLoadWhat asked for.
struct TCommandData
{
    TMessageList messages;
    std::unique_ptr<TSession> session;
    const TCharacter* character = nullptr;
    TCharacter* pilot = nullptr;
    std::unique_ptr<TFit> fit;

    TCommandData();
    ~TCommandData();
    TGameData& Data();
};

// Loads the data of --program-folder (default the program's folder) and what `what` asks for.
// Null, with the error line on `err`, when the pilot is not in the roster or the set-up file is
// missing.
std::unique_ptr<TCommandData> LoadForCommand(const TOptions& o, const TLoadWhat& what, std::ostream& err);

// Opens the roster the window finds (config.dat's override, then the registry, read only), or
// the folder given with --roster, and finds the named pilot; null with the error line when the
// roster has none of that name.
TCharacter* LoadPilot(TCommandData& d, const TOptions& o, const std::string& name, std::ostream& err);
// Opens the roster of --roster DIR, or of the Rosterkeep installation the system names.
void OpenRosterForCommand(TCommandData& d, const TOptions& o);

} // namespace kh

namespace kh {

// Closes the command's JSON object with the messages of the run (key "messages") and prints it
// as one line; the exit status (0).
int PrintWithMessages(TJsonWriter& w, const TCommandData& d, std::ostream& out);

// Writes a page (whole or not at all) to `file` and prints where and how many lines as JSON;
// the exit status.
int WritePage(const std::vector<std::string>& lines, const std::filesystem::path& file, std::ostream& out,
              std::ostream& err);

} // namespace kh
