#pragma once

#include "ui/drag_data.h"

#include <QDragEnterEvent>
#include <QGroupBox>

#include <functional>

namespace kh {

// A panel of the fitting view that takes what is dropped on it when its rule accepts the drag's
// payload (drones into the bay, implants into the pilot's head).
class TDropBox final : public QGroupBox
{
public:
    using TAccepts = std::function<bool(const TDragPayload&)>;
    using TDrop = std::function<void(const TDragPayload&)>;
    TDropBox(TAccepts accepts, TDrop drop, QWidget* parent)
        : QGroupBox(parent), accepts_(std::move(accepts)), drop_(std::move(drop))
    {
        setAcceptDrops(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* e) override { Consider(e); }
    void dragMoveEvent(QDragMoveEvent* e) override { Consider(e); }
    void dropEvent(QDropEvent* e) override
    {
        if (const auto payload = DragPayloadOf(e->mimeData()); payload && accepts_(*payload)) {
            drop_(*payload);
            e->acceptProposedAction();
        }
    }

private:
    void Consider(QDragMoveEvent* e)
    {
        const auto payload = DragPayloadOf(e->mimeData());
        if (payload && accepts_(*payload))
            e->acceptProposedAction();
        else
            e->ignore();
    }
    TAccepts accepts_;
    TDrop drop_;
};

} // namespace kh
