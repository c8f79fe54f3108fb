#pragma once

#include "data/xml_records.h"
#include "fit/fit.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kh {

inline constexpr int32_t kNoNumber = kUnsetWhole;

class TDataObject
{
public:
    virtual ~TDataObject() = default;
    std::string Name;
    std::string Description;
    std::string Author;
    int32_t Parent = kNoNumber;
};

// One slot record of a set-up file.
struct TTempSlot
{
    int32_t SlotType = 0;
    int32_t SlotNr = 0;
    bool IsActive = false;
    int32_t ModuleID = -1;
    int32_t ChargeID = 0;
    bool IsAutoRepeat = false;
    bool IsOnlineOnly = false; // an active module held online (the game's rules)
    bool IsOverloaded = false; // an active module overheated (the game's rules)
};

// Drones of one type in a set-up's bay.
struct TTempDrones
{
    int32_t DroneID = -1;
    int32_t Count = 0;
    int32_t Launched = -1; // -1: as many as the limits allow
};

class TShipSetup : public TDataObject
{
public:
    std::vector<TTempSlot> Slots; // rigs among them, in the rig row
    std::vector<TTempDrones> Drones;
    // Implants, boosters and subsystems by type, the mode's type (0: none; -1: the ship's default).
    std::vector<int32_t> Implants, Boosters, Subsystems;
    int32_t ModeID = -1;
    int32_t ShipID = 0;
    std::string Url;
    void Clear();
};

class TURL : public TDataObject
{
public:
    std::string Url;
};
class TExternalLink : public TURL
{};
class TCategory : public TDataObject
{
public:
    int32_t ID = kNoNumber;
    int32_t ParentID = kNoNumber;
};

// Reads set-up files (and the library's categories and links).
class TSTProcessor : public TXmlProcessor
{
public:
    TSTProcessor();
    ~TSTProcessor() override;

    TShipSetup* setup;
    bool ownsSetup = true;
    bool clearBeforeFree = true;
    std::function<void(std::unique_ptr<TURL>)> OnWebLink;
    std::function<void(std::unique_ptr<TCategory>)> OnCategory;
    std::function<void(std::unique_ptr<TExternalLink>)> OnExternalLink;

    // 101 when the file does not exist; otherwise 0 after reading.
    uint16_t ReadSetup(const std::filesystem::path& file);
    uint16_t ReadSetupText(std::string_view text);

protected:
    void Interpret(const TNodeList& nodes) override;
};

// The text of a set-up file for the fit's active ship (empty without one).
std::string SetupFileText(const TFit& fit);
// Writes the active fit; false (with a reason) when there is no ship or the file cannot be
// written. The saved fit no longer counts as modified.
bool SaveSetupFile(TFit& fit, const std::filesystem::path& file, std::string* error = nullptr);
// The same without counting as the player's save (the autosave of the open fit).
bool WriteSetupFile(const TFit& fit, const std::filesystem::path& file, std::string* error = nullptr);
// The text of a set-up file with its fit named `name` (the name element replaced, or added after
// the ship's), in the file's declared encoding; nothing when the text is no set-up file.
std::optional<std::string> RenamedSetupText(std::string_view text, std::string_view name);
// A file name for a fit's name: what no file system takes, or takes as a folder or a hidden file
// (separators, ":", "*", "?", quotes, "<", ">", "|", control characters, leading dots and
// blanks), is replaced; at most 100 characters; "fit" for a name that leaves nothing.
std::string FitFileName(std::string_view name);
// Makes the fit what the set-up says, as a change still to be saved; false when the save question
// was cancelled.
// What it could not place (a type the data no longer has, drones the bay has no room for, a module
// in a slot the ship does not open) goes into `leftOut`, a line each.
bool ApplySetup(TFit& fit, const TShipSetup& setup, const TShipList& ships, const TModuleList& modules,
                std::vector<std::string>* leftOut = nullptr);

struct TLoadSetupResult
{
    uint16_t code = 0;                // 0 or 101
    bool complete = true;             // false when the file could not be read to its end
    bool applied = false;             // false when the save question was cancelled
    std::vector<std::string> leftOut; // what the fit could not take from the file
    std::string why;                  // with 101: why the file could not be read
};

// The largest set-up file or fit text the program reads (the game's own fits are a few KiB).
inline constexpr uint64_t kMostFitBytes = uint64_t{1} << 20;
// Applies a set-up file; the fit it loaded counts as saved unless something was left out (saving
// it then would write the loss).
TLoadSetupResult LoadSetupFile(TFit& fit, const std::filesystem::path& file, const TShipList& ships,
                               const TModuleList& modules);

inline constexpr std::string_view kSaveQuestion = "do you want to save the current configuration?";
inline constexpr std::string_view kNoActiveShip = "no active ship";
inline constexpr std::string_view kSetupIncomplete = "%s could not be read completely";
inline constexpr std::string_view kSetupLeftOut = "%s: left out: %s";
// The left-out lines as one text ("; " between them).
std::string JoinLeftOut(const std::vector<std::string>& lines);

} // namespace kh
