/*
 * Declares the command handlers under one shared signature, so a dispatcher can treat them alike:
 * an argument list in, two output streams and an int result. The streams are parameters, so a
 * caller can pass string streams and capture what a command prints. TUsageError carries the text
 * for a command line that cannot be run.
 */
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kh {

// keelhaven-cli commands over the reference data of a program folder.
int CmdData(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int CmdShip(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int CmdModule(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int CmdSkill(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int CmdFit(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int CmdCharacter(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int CmdQueue(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int CmdSimulate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int CmdCapacitor(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int CmdTemplate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int CmdExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int CmdFx(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int CmdEftImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int CmdEftExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// A wrong command line; RunCli prints it with the usage.
struct TUsageError
{
    // The struct has no std::exception base, so a handler for std::exception does not catch it;
    // code that throws it needs a matching catch.
    std::string text;
};

} // namespace kh
