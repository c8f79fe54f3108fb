#include "fit_form_fixture.h"
#include "rules/calc.h"
#include "rules/cap_analysis.h"
#include "simulation/simulation.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "ui/note_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QValueAxis>

#include <gtest/gtest.h>

namespace kh {
namespace {

using namespace test;

class NoteFormTest : public FitFormFixture
{};

TEST_F(NoteFormTest, NoteClosesWhenLeftAlone)
{
    ManualClock time(46000.0);
    TNoteForm note(time);
    note.ShowNote(QPoint(100, 100), "two\nlines");
    EXPECT_TRUE(note.isVisible());
    // Big enough for both lines of its text.
    const QFontMetrics metrics(note.font());
    EXPECT_GE(note.height(), 2 * metrics.lineSpacing());
    EXPECT_GT(note.width(), metrics.horizontalAdvance("lines"));
    EXPECT_NEAR(note.windowOpacity(), 215.0 / 255.0, 0.01);
    time.AdvanceMs(4000);
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(110, 110), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&note, &move); // the mouse over it keeps it open
    time.AdvanceMs(4000);
    note.CheckClose();
    EXPECT_TRUE(note.isVisible());
    time.AdvanceMs(2000);
    note.CheckClose();
    EXPECT_FALSE(note.isVisible());
    note.ShowNote(QPoint(100, 100), "again");
    QTest::mouseClick(&note, Qt::LeftButton); // a click closes it at once
    EXPECT_FALSE(note.isVisible());
}

} // namespace
} // namespace kh
