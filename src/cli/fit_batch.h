#pragma once

// `fit` over many fits: files, fit text, ship DNA, the game's fitting files and the web interface's
// fits, and the fits of standard input one after another, computed
// on --jobs threads, a JSON object a line in the order given, each written as soon as it and those
// before it are done (the memory the same whatever the batch's size).

#include "cli/options.h"

#include <iosfwd>
#include <string>

namespace kh {

class TFit;
struct TFitText;
struct TGameData;

// Reads fit text, a set-up file, a ship DNA, the game's fitting file or the web interface's fit
// (the first of several) into `fit`: why it could not (empty when it could), and in `leftOut`
// what the reader left out.
std::string ReadFitSource(TGameData& d, TFit& fit, const std::string& source, std::string& leftOut);
// A fit as a reader made it, into `fit`, the same way.
std::string ApplyFitRead(TGameData& d, TFit& fit, const TFitText& text, std::string& leftOut);

// The batch; `in` is standard input (for "-"). With `o.brief`, each line holds the numbers players
// compare, the fitting use and the problems rather than the whole report.
int FitBatch(const TOptions& o, std::ostream& out, std::ostream& err, std::istream& in);

} // namespace kh
