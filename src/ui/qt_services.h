#pragma once

#include "characters/sibling.h"

#include <QMenuBar>

namespace kh {

// The maker's menu, built into a main window's menu bar.
class TQtMenuBuilder final : public TMenuBuilder
{
public:
    explicit TQtMenuBuilder(QMenuBar* bar) : bar_(bar) {}
    void CreateMakerMenu(std::string_view caption, std::string_view before) override;
    void AddItem(std::string_view caption, std::function<void()> onClick) override;
    void AddSeparator() override;
    QMenu* Menu() const { return menu_; }

private:
    QMenuBar* bar_;
    QMenu* menu_ = nullptr;
};

// Opens web addresses and documents with their handlers and programs as processes (with an
// argument list, never through a shell).
class TQtOpener final : public TOpener
{
public:
    bool Open(std::string_view target) override;
};

} // namespace kh
