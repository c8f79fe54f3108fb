#include "ui/text_lines.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace kh {

void ReplaceChangedLines(QPlainTextEdit& view, const QString& text)
{
    QTextDocument* doc = view.document();
    doc->setUndoRedoEnabled(false);
    const QStringList lines = text.split(QLatin1Char('\n'));
    const int oldCount = doc->blockCount(); // an empty document has one empty line, as "" splits into one
    const int newCount = static_cast<int>(lines.size());
    int head = 0;
    for (QTextBlock b = doc->begin(); head < oldCount && head < newCount && b.text() == lines[head]; b = b.next())
        ++head;
    if (head == oldCount && head == newCount)
        return;
    int tail = 0;
    for (QTextBlock b = doc->lastBlock();
         tail < oldCount - head && tail < newCount - head && b.text() == lines[newCount - 1 - tail]; b = b.previous())
        ++tail;
    const int oldEnd = oldCount - tail; // blocks [head, oldEnd) give way to lines [head, newEnd)
    const int newEnd = newCount - tail;
    const QString middle = lines.mid(head, newEnd - head).join(QLatin1Char('\n'));

    QTextCursor c(doc);
    c.beginEditBlock();
    if (oldEnd > head && newEnd > head) {
        c.setPosition(doc->findBlockByNumber(head).position());
        const QTextBlock last = doc->findBlockByNumber(oldEnd - 1);
        c.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
        c.insertText(middle);
    } else if (newEnd > head) { // lines added between the kept head and tail
        if (head == oldCount) {
            c.movePosition(QTextCursor::End);
            c.insertText(QLatin1Char('\n') + middle);
        } else {
            c.setPosition(doc->findBlockByNumber(head).position());
            c.insertText(middle + QLatin1Char('\n'));
        }
    } else { // lines removed: take their line breaks with them
        if (oldEnd < oldCount) {
            c.setPosition(doc->findBlockByNumber(head).position());
            c.setPosition(doc->findBlockByNumber(oldEnd).position(), QTextCursor::KeepAnchor);
        } else {
            const QTextBlock before = doc->findBlockByNumber(head - 1);
            c.setPosition(before.position() + before.length() - 1);
            c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        }
        c.removeSelectedText();
    }
    c.endEditBlock();
}

} // namespace kh
