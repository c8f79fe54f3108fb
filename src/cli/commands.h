#pragma once

#include "cli/options.h"

#include <iosfwd>

namespace kh {

// The handlers of keelhaven-cli's commands, over their parsed command line (the table in cli.cpp
// says which options each takes). Each returns the exit status: 0 done, 1 an error (its line on
// `err`); a wrong command line throws TUsageError.
using TCommandHandler = int (*)(const TOptions& o, std::ostream& out, std::ostream& err);

// Files alone.
int CmdRecords(const TOptions& o, std::ostream& out, std::ostream& err);
int CmdPack(const TOptions& o, std::ostream& out, std::ostream& err);
int CmdUnpack(const TOptions& o, std::ostream& out, std::ostream& err);
int CmdVersion(const TOptions& o, std::ostream& out, std::ostream& err);
int CmdCapacitor(const TOptions& o, std::ostream& out, std::ostream& err);

// The reference data of a program folder.
int CmdData(const TOptions& o, std::ostream& out, std::ostream& err);
int CmdShip(const TOptions& o, std::ostream& out, std::ostream& err);
int CmdModule(const TOptions& o, std::ostream& out, std::ostream& err);
int CmdSkill(const TOptions& o, std::ostream& out, std::ostream& err);
int CmdTemplate(const TOptions& o, std::ostream& out, std::ostream& err);
int CmdFx(const TOptions& o, std::ostream& out, std::ostream& err);

// Fits.
int CmdFit(const TOptions& o, std::ostream& out, std::ostream& err);
int CmdSimulate(const TOptions& o, std::ostream& out, std::ostream& err);
// `capacitor SETUP.xml`: the fit's capacitor, as `fit` computes it.
int CapacitorOfSetup(const TOptions& o, std::ostream& out, std::ostream& err);
int CmdExport(const TOptions& o, std::ostream& out, std::ostream& err);
int CmdEftImport(const TOptions& o, std::ostream& out, std::ostream& err);
int CmdEftExport(const TOptions& o, std::ostream& out, std::ostream& err);
// `graph dps-distance FIT` and `graph dps-speed FIT`: applied damage against a target.
int CmdGraph(const TOptions& o, std::ostream& out, std::ostream& err);
int CmdDiff(const TOptions& o, std::ostream& out, std::ostream& err);
int CmdConvert(const TOptions& o, std::ostream& out, std::ostream& err);

// Pilots.
int CmdCharacter(const TOptions& o, std::ostream& out, std::ostream& err);
int CmdQueue(const TOptions& o, std::ostream& out, std::ostream& err);

} // namespace kh
