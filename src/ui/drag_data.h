#pragma once

#include "engine/fit.h"

#include <QByteArray>
#include <QMimeData>

#include <memory>
#include <optional>

namespace kh {

// What every drag of the program carries: where it comes from, the type ID of the ship, module
// or charge, and the slot it leaves (a slot picture's drag), as one MIME type of ours.
inline constexpr const char* kDragMimeType = "application/x-keelhaven-item";

struct TDragPayload
{
    TDragSource source = TDragSource::None;
    int typeID = 0;
    int slotIndex = -1; // 0..31
};

inline QByteArray EncodeDrag(const TDragPayload& p)
{
    return QByteArray::number(static_cast<int>(p.source)) + ' ' + QByteArray::number(p.typeID) + ' ' +
           QByteArray::number(p.slotIndex);
}

inline std::optional<TDragPayload> DecodeDrag(const QByteArray& bytes)
{
    const QList<QByteArray> parts = bytes.split(' ');
    if (parts.size() != 3)
        return std::nullopt;
    bool ok[3] = {false, false, false};
    TDragPayload p;
    const int source = parts[0].toInt(&ok[0]);
    p.typeID = parts[1].toInt(&ok[1]);
    p.slotIndex = parts[2].toInt(&ok[2]);
    if (!ok[0] || !ok[1] || !ok[2] || source < 0 || source > static_cast<int>(TDragSource::Other) || p.slotIndex < -1 ||
        p.slotIndex >= kSlotCount)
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
