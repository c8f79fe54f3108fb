#pragma once

#include "fit/fit.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QMimeData>

#include <memory>
#include <optional>

namespace kh {

// What every drag of the program carries: where it comes from, the type ID of the ship, module
// or charge, the slot it leaves (a slot picture's drag) and the process that started it, as one
// MIME type of ours. The drag carries all a drop needs; nothing is left in hand elsewhere.
inline constexpr const char* kDragMimeType = "application/x-keelhaven-item";

struct TDragPayload
{
    TDragSource source = TDragSource::None;
    int typeID = 0;
    int slotIndex = -1; // 0..31
    // Whether the drag started in this process: only then does slotIndex name a slot of this
    // program's fit (another running copy of the program may start a drag too).
    bool local = true;
};

inline QByteArray EncodeDrag(const TDragPayload& p)
{
    return QByteArray::number(static_cast<int>(p.source)) + ' ' + QByteArray::number(p.typeID) + ' ' +
           QByteArray::number(p.slotIndex) + ' ' + QByteArray::number(QCoreApplication::applicationPid());
}

inline std::optional<TDragPayload> DecodeDrag(const QByteArray& bytes)
{
    const QList<QByteArray> parts = bytes.split(' ');
    if (parts.size() != 4)
        return std::nullopt;
    bool ok[4] = {false, false, false, false};
    TDragPayload p;
    const int source = parts[0].toInt(&ok[0]);
    p.typeID = parts[1].toInt(&ok[1]);
    p.slotIndex = parts[2].toInt(&ok[2]);
    p.local = parts[3].toLongLong(&ok[3]) == QCoreApplication::applicationPid();
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || source < 0 || source > static_cast<int>(TDragSource::Other) ||
        p.slotIndex < -1 || p.slotIndex >= kSlotCount)
        return std::nullopt;
    p.source = static_cast<TDragSource>(source);
    return p;
}

inline std::unique_ptr<QMimeData> MakeDragData(const TDragPayload& p)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(kDragMimeType, EncodeDrag(p));
    return data;
}

inline std::optional<TDragPayload> DragPayloadOf(const QMimeData* data)
{
    if (!data || !data->hasFormat(kDragMimeType))
        return std::nullopt;
    return DecodeDrag(data->data(kDragMimeType));
}

} // namespace kh
