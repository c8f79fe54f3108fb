#pragma once

// A fitting view over the bundled data, with one application and one loaded session for a suite.

#include "fit/fit.h"
#include "fit/fit_history.h"
#include "session/session.h"
#include "support/bundled_data.h"
#include "ui/drag_data.h"
#include "ui/fit_bridge.h"
#include "ui/fit_form.h"
#include "ui/pictures.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>

#include <gtest/gtest.h>

namespace kh::test {

constexpr int kTristan = 593;   // 3 high slots, 2 turret hardpoints
constexpr int kBlaster = 564;   // Light Neutron Blaster I: small hybrid turret
constexpr int kChargeS = 222;   // Antimatter Charge S: fits it
constexpr int kChargeM = 230;   // Antimatter Charge M: the wrong size
constexpr int kHardener = 1541; // Armor EM Hardener I: low slot

class FitFormFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_ui";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
        folder_ = new BundledProgramFolder();
        messages_ = new TMessageList();
        session_ = new TSession(AppPaths(folder_->Path()), *messages_);
        session_->LoadData();
    }
    static void TearDownTestSuite()
    {
        delete session_;
        delete messages_;
        delete folder_;
        delete app_;
    }

    FitFormFixture()
        : fit(&Data().effects, clock), history(fit), bridge(fit), form(fit, Data(), bridge, history, pictures)
    {
        form.resize(form.sizeHint());
    }

    static TGameData& Data() { return session_->Data(); }
    static const TModule* Module(int id) { return Data().modules.FindByTypeID(id); }
    const TSlot& Hi(int n) const { return fit.Slot(kSlotHigh, n); }
    TDragPayload FromModules(int id) const { return {TDragSource::ModuleBrowser, id, -1}; }

    // Sends a real drag-enter and drop to a widget, as a drag from elsewhere would.
    static bool DropOn(QWidget* target, const TDragPayload& payload) { return DropBytes(target, EncodeDrag(payload)); }
    static bool DropBytes(QWidget* target, const QByteArray& bytes)
    {
        QMimeData mime;
        mime.setData(kDragMimeType, bytes);
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }

    ManualClock clock{46000.0};
    TFit fit;
    TFitHistory history;
    TFitBridge bridge;
    TPictureBook pictures;
    TFitForm form;
    static inline QApplication* app_ = nullptr;
    static inline BundledProgramFolder* folder_ = nullptr;
    static inline TMessageList* messages_ = nullptr;
    static inline TSession* session_ = nullptr;
};

} // namespace kh::test
