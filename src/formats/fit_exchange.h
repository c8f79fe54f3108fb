#pragma once

// The forms fits travel in between the game, killboards, chat and tools, beside the fit text: the
// game's fitting manager file (XML, many fits), the compact ship DNA of chat and killboard links,
// and the fit JSON of the game's public web interface. Each is read into what the fit text reader
// makes (a set-up for ApplySetup and what was left out) and written from a fit.

#include "formats/fit_text.h"

#include <string>
#include <string_view>
#include <vector>

namespace kh {

enum class TFitFormat
{
    Text,      // the fit text ("[Rifter, name]")
    GameXml,   // the fitting manager's file
    Dna,       // "587:2205;2:...::"
    EsiJson,   // the web interface's fit (one object, or an array of them)
    SetupFile, // the program's own set-up file
    Unknown
};
// Whether a line is a fit text's header ("[Rifter, name]"), which starts a fit of its own.
bool IsFitTextHeader(std::string_view line);
// The form a text is in, told from its first characters.
TFitFormat DetectFitFormat(std::string_view raw);
std::string_view FitFormatName(TFitFormat form);

// The most bytes a file of fits may have, and the most items one fit may list (every module,
// charge, drone and implant line or entry): more is no fit.
inline constexpr size_t kMostExchangeBytes = 16u << 20;
inline constexpr size_t kMostExchangeItems = 1024;

// Fits read from a text of any of the forms above; `error` says why there are none.
struct TFitsRead
{
    TFitFormat format = TFitFormat::Unknown;
    std::vector<TFitText> fits;
    std::string error;
};
TFitsRead ReadFits(std::string_view raw, const TShipList& ships, const TModuleList& modules,
                   const TDogmaData* rules = nullptr);

TFitsRead ReadGameXml(std::string_view raw, const TShipList& ships, const TModuleList& modules,
                      const TDogmaData* rules = nullptr);
// One fit's DNA, with or without the text of a link around it ("fitting:...", "<url=fitting:...>").
TFitText ReadShipDna(std::string_view raw, const TShipList& ships, const TModuleList& modules,
                     const TDogmaData* rules = nullptr);
TFitsRead ReadEsiJson(std::string_view raw, const TShipList& ships, const TModuleList& modules,
                      const TDogmaData* rules = nullptr);

// The fits as the game's fitting manager imports them (one file of them all).
std::string WriteGameXml(const std::vector<const TFit*>& fits);
// The fit's DNA, ending in "::" as links carry it.
std::string WriteShipDna(const TFit& fit);
// The fit as the web interface gives it; several as an array.
std::string WriteEsiJson(const std::vector<const TFit*>& fits);

} // namespace kh
