#pragma once

class QPlainTextEdit;
class QString;

namespace kh {

// Brings a read-only text view to `text` by replacing only the lines that differ between the two
// (the common head and tail stay as they are): the lines a reader looks at do not move, and only
// the changed lines are laid out and repainted again.
void ReplaceChangedLines(QPlainTextEdit& view, const QString& text);

} // namespace kh
