#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace kh {

class TTitler;

// The versions the about box shows: the program's and those of the loaded data files.
struct TDataVersions
{
    int modules = 0;
    int skills = 0;
    int skillEffects = 0;
    int ships = 0;
    int shipEffects = 0;
};

inline constexpr std::string_view kAboutVersion = "Keelhaven v%s (beta)";
inline constexpr std::string_view kAboutDataVersions = "modules v%d, skills v%d, skillFX v%d, ships v%d, shipFX v%d ";

// The about box: our picture, the program's and the data's versions, the scrolling credits and
// the "X" that closes it.
class TSplashForm final : public QDialog
{
    Q_OBJECT

public:
    explicit TSplashForm(QWidget* parent = nullptr);
    // Fills the version labels and shows the box modally (not when `modal` is false: tests).
    void ShowAbout(const TDataVersions& versions, bool modal = true);

    QLabel* VersionLabel() const { return version_; }
    QLabel* DataVersionLabel() const { return dataVersions_; }
    QPushButton* CloseButton() const { return close_; }
    TTitler* Titler() const { return titler_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QLabel* version_;
    QLabel* dataVersions_;
    QPushButton* close_;
    TTitler* titler_;
};

} // namespace kh
