#include "ui/dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

#include <string>

namespace kh {
namespace {

// What the message box showed, read while it is open, then closed.
struct TShown
{
    Qt::TextFormat format = Qt::AutoText;
    QString text;
    QString details;
    int height = 0;
};

TShown ShowAndRead(const std::function<void(TQtDialogs&)>& show)
{
    TShown shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown.format = box->textFormat();
        shown.text = box->text();
        shown.details = box->detailedText();
        shown.height = box->sizeHint().height();
        box->done(QMessageBox::No);
    });
    TQtDialogs dialogs(nullptr);
    show(dialogs);
    return shown;
}

// Text from outside (a pasted fit's name) is shown as it is, never as markup or a link; a report
// of thousands of lines shows its first lines and keeps the rest in the details.
TEST(QtDialogs, MessagesArePlainTextAndOfAReadableSize)
{
    static int argc = 1;
    static char program[] = "test_ui";
    static char* argv[] = {program, nullptr};
    QApplication app(argc, argv);
    const std::string name = "<a href=\"https://example.invalid\">Click here</a>";
    for (auto ask : std::vector<std::function<void(TQtDialogs&)>>{
             [&](TQtDialogs& d) { d.ShowMessage(name); },
             [&](TQtDialogs& d) { EXPECT_EQ(d.AskYesNoCancel(name), TAnswer::No); },
             [&](TQtDialogs& d) { EXPECT_FALSE(d.AskYesNo(name)); }}) {
        const TShown shown = ShowAndRead(ask);
        EXPECT_EQ(shown.format, Qt::PlainText);
        EXPECT_EQ(shown.text.toStdString(), name);
    }

    std::string report = "pasted:";
    for (int i = 0; i < 50000; ++i)
        report += "\nunknown line " + std::to_string(i);
    const TShown big = ShowAndRead([&](TQtDialogs& d) { d.ShowMessage(report); });
    EXPECT_EQ(big.text.count('\n'), 30);
    EXPECT_TRUE(big.text.endsWith("more lines (Show Details...)")) << big.text.toStdString();
    EXPECT_EQ(big.details.size(), QString::fromStdString(report).size());
    EXPECT_LT(big.height, 1200);
}

} // namespace
} // namespace kh
