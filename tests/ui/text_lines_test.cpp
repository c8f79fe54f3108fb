#include "ui/text_lines.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace kh {
namespace {

class ReplaceChangedLines : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_ui";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    static void TearDownTestSuite() { delete app_; }
    static QApplication* app_;
};

QApplication* ReplaceChangedLines::app_ = nullptr;

// Every kind of edit ends with exactly the new text: lines changed, added and removed at the
// start, in the middle and at the end, and the empty text on either side.
TEST_F(ReplaceChangedLines, EndsWithTheNewText)
{
    const struct
    {
        const char* before;
        const char* after;
    } cases[] = {
        {"a\nb\nc", "a\nb\nc"},
        {"a\nb\nc", "a\nX\nc"},
        {"a\nb\nc", "X\nb\nc"},
        {"a\nb\nc", "a\nb\nX"},
        {"a\nb\nc", "a\nX\nY\nc"},
        {"a\nb\nc", "a\nc"},
        {"a\nb\nc", "b\nc"},
        {"a\nb\nc", "a\nb"},
        {"a\nb\nc", "a\nb\nc\nd"},
        {"a\nb\nc", "z\na\nb\nc"},
        {"a\nb\nc", "a\nb\nb\nc"},
        {"a\nb\nb\nc", "a\nb\nc"},
        {"", "a\nb"},
        {"a\nb", ""},
        {"a\n\nb", "a\nb"},
        {"a\nb", "a\n\nb"},
        {"a\nb\n", "a\nb"},
        {"a\nb", "a\nb\n"},
        {"x\ny\nz", "p\nq"},
        {"", ""},
    };
    for (const auto& c : cases) {
        QPlainTextEdit view;
        view.setPlainText(QString::fromUtf8(c.before));
        kh::ReplaceChangedLines(view, QString::fromUtf8(c.after));
        EXPECT_EQ(view.toPlainText().toStdString(), c.after) << "from \"" << c.before << "\"";
    }
}

// A line changed far below leaves the reader where they were, which rewriting the whole text
// does not.
TEST_F(ReplaceChangedLines, KeepsTheReadersPlace)
{
    QStringList lines;
    for (int i = 0; i < 400; ++i)
        lines << QString("line %1").arg(i);
    QPlainTextEdit view;
    view.resize(300, 200);
    view.show();
    view.setPlainText(lines.join('\n'));
    view.verticalScrollBar()->setValue(150);
    lines[300] = "changed";
    lines.insert(350, "added");
    kh::ReplaceChangedLines(view, lines.join('\n'));
    EXPECT_EQ(view.verticalScrollBar()->value(), 150);
    EXPECT_EQ(view.toPlainText(), lines.join('\n'));
}

} // namespace
} // namespace kh
