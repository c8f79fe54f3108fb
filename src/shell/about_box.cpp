#include "shell/about_box.h"

#include "common/format.h"
#include "common/version.h"
#include "ui/qt_text.h"
#include "ui/titler.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>

namespace kh {

namespace {

const QStringList& Credits()
{
    static const QStringList lines = {
        "Keelhaven",
        "ship fitting and capacitor simulation",
        "",
        "for the pilots of EVE Online",
        "",
        "fitting engine, capacitor simulation,",
        "character roster and training queue",
        "",
        "built with Qt, expat, zlib and nettle",
        "",
        "EVE Online is a trademark of its owners;",
        "this program is not made by them.",
        "",
    };
    return lines;
}

} // namespace

TSplashForm::TSplashForm(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), version_(new QLabel(this)),
      dataVersions_(new QLabel(this)), close_(new QPushButton("X", this)), titler_(new TTitler(this))
{
    setObjectName("SplashForm");
    setFixedSize(400, 314);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    const QColor silver(0xc0, 0xc0, 0xc0);
    for (QLabel* label : {version_, dataVersions_}) {
        label->setTextFormat(Qt::PlainText);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, silver);
        label->setPalette(palette);
    }
    version_->setObjectName("lblVersion");
    version_->move(8, 6);
    dataVersions_->setObjectName("lblDataVersions");
    dataVersions_->setAlignment(Qt::AlignHCenter);
    dataVersions_->setGeometry(0, 183, 400, 18);
    close_->setObjectName("btnClose");
    QFont bold = close_->font();
    bold.setBold(true);
    close_->setFont(bold);
    QPalette navy = close_->palette();
    navy.setColor(QPalette::ButtonText, QColor(0, 0, 0x80));
    close_->setPalette(navy);
    close_->setGeometry(400 - 30, 4, 26, 22);
    close_->hide();
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    titler_->setGeometry(0, 222, 400, 79);
    titler_->SetColours(QColor(0xe8, 0xe8, 0xe8), Qt::black);
    titler_->SetInterval(80);
    titler_->setAttribute(Qt::WA_TransparentForMouseEvents);
    titler_->SetTitles(Credits());
}

void TSplashForm::ShowAbout(const TDataVersions& v, bool modal)
{
    setFixedSize(400, 310);
    close_->show();
    version_->setText(ToQ(Format(kAboutVersion, GetVersionString("FileVersion"))));
    version_->adjustSize();
    dataVersions_->setText(
        ToQ(Format(kAboutDataVersions, v.modules, v.skills, v.skillEffects, v.ships, v.shipEffects)));
    if (modal)
        exec();
    else
        show();
}

void TSplashForm::paintEvent(QPaintEvent*)
{
    // Our picture: deep space with a few stars, a distant planet's rim and a ship crossing it.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 222);
    sky.setColorAt(0, QColor(0x05, 0x08, 0x14));
    sky.setColorAt(1, QColor(0x12, 0x1c, 0x34));
    p.fillRect(QRect(0, 0, width(), 222), sky);
    QRandomGenerator stars(2006); // the same sky every time
    for (int i = 0; i < 90; ++i) {
        const int shade = 120 + static_cast<int>(stars.bounded(135));
        p.setPen(QColor(shade, shade, shade + std::min(255 - shade, 30)));
        p.drawPoint(static_cast<int>(stars.bounded(width())), static_cast<int>(stars.bounded(222)));
    }
    QRadialGradient planet(QPointF(330, 330), 260);
    planet.setColorAt(0.80, QColor(0x20, 0x50, 0x80));
    planet.setColorAt(0.84, QColor(0x50, 0x90, 0xd0));
    planet.setColorAt(0.86, QColor(0x12, 0x1c, 0x34, 0));
    p.fillRect(QRect(0, 0, width(), 222), planet);
    QPainterPath ship;
    ship.moveTo(90, 120);
    ship.lineTo(190, 100);
    ship.lineTo(210, 106);
    ship.lineTo(190, 112);
    ship.lineTo(96, 128);
    ship.closeSubpath();
    p.setPen(QPen(QColor(0xb8, 0x6a, 0x3c), 1.5));
    p.setBrush(QColor(0x6a, 0x3c, 0x22));
    p.drawPath(ship);
    p.setPen(QColor(0x9f, 0xd8, 0xff));
    QFont title = font();
    title.setPointSizeF(title.pointSizeF() * 2.2);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(0, 130, width(), 40), Qt::AlignHCenter, "Keelhaven");
    // The strip along the bottom edge.
    p.fillRect(QRect(0, height() - 9, width(), 9), QColor(0x3a, 0x7b, 0xd5));
}

} // namespace kh
