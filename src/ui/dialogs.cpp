#include "ui/dialogs.h"

#include "ui/qt_text.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLocale>
#include <QMessageBox>

namespace kh {

namespace {

// The most lines a message box shows; the rest goes into its details, so no box outgrows the screen.
constexpr qsizetype kMostMessageLines = 30;

// A message box showing its text as plain text: text from outside (a pasted fit's name, a file's
// name) never reads as markup or a link.
QMessageBox::StandardButton Ask(QWidget* parent, QMessageBox::Icon icon, std::string_view text,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton byDefault)
{
    QMessageBox box(icon, QApplication::applicationName(), QString(), buttons, parent);
    box.setTextFormat(Qt::PlainText);
    const QString all = ToQ(text);
    QStringList lines = all.split('\n');
    if (lines.size() > kMostMessageLines) {
        const qsizetype more = lines.size() - kMostMessageLines;
        lines.resize(kMostMessageLines);
        lines << QString("... and %1 more lines (Show Details...)").arg(QLocale().toString(more));
        box.setDetailedText(all);
    }
    box.setText(lines.join('\n'));
    box.setDefaultButton(byDefault);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

void TQtDialogs::ShowMessage(std::string_view text)
{
    Ask(parent_, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

TAnswer TQtDialogs::AskYesNoCancel(std::string_view text)
{
    const auto r = Ask(parent_, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                       QMessageBox::Yes);
    if (r == QMessageBox::Yes)
        return TAnswer::Yes;
    if (r == QMessageBox::No)
        return TAnswer::No;
    return TAnswer::Cancel;
}

bool TQtDialogs::AskYesNo(std::string_view text)
{
    return Ask(parent_, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
           QMessageBox::Yes;
}

bool TQtDialogs::InputBox(std::string_view caption, std::string_view prompt, std::string& value)
{
    bool ok = false;
    QString answer = QInputDialog::getText(parent_, ToQ(caption), ToQ(prompt), QLineEdit::Normal, ToQ(value), &ok);
    if (ok)
        value = FromQ(answer);
    return ok;
}

std::vector<std::string> TQtDialogs::OpenFileNames(std::string_view caption, std::string_view dir,
                                                   std::string_view filter)
{
    std::vector<std::string> out;
    for (const QString& f : QFileDialog::getOpenFileNames(parent_, ToQ(caption), ToQ(dir), ToQ(filter)))
        out.push_back(FromQ(f));
    return out;
}

std::string TQtDialogs::OpenFileName(std::string_view caption, std::string_view dir, std::string_view filter)
{
    return FromQ(QFileDialog::getOpenFileName(parent_, ToQ(caption), ToQ(dir), ToQ(filter)));
}

std::string TQtDialogs::SaveFileName(std::string_view caption, std::string_view dir, std::string_view filter)
{
    return FromQ(QFileDialog::getSaveFileName(parent_, ToQ(caption), ToQ(dir), ToQ(filter)));
}

} // namespace kh
