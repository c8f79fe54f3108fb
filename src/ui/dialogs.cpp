#include "ui/dialogs.h"

#include "ui/qt_text.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace kh {

void TQtDialogs::ShowMessage(std::string_view text)
{
    QMessageBox::information(parent_, QApplication::applicationName(), ToQ(text));
}

TAnswer TQtDialogs::AskYesNoCancel(std::string_view text)
{
    auto r = QMessageBox::question(parent_, QApplication::applicationName(), ToQ(text),
                                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (r == QMessageBox::Yes)
        return TAnswer::Yes;
    if (r == QMessageBox::No)
        return TAnswer::No;
    return TAnswer::Cancel;
}

bool TQtDialogs::AskYesNo(std::string_view text)
{
    return QMessageBox::question(parent_, QApplication::applicationName(), ToQ(text),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

bool TQtDialogs::InputBox(std::string_view caption, std::string_view prompt, std::string& value)
{
    bool ok = false;
    QString answer = QInputDialog::getText(parent_, ToQ(caption), ToQ(prompt), QLineEdit::Normal, ToQ(value), &ok);
    if (ok)
        value = FromQ(answer);
    return ok;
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
