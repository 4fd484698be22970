#include "ui/ReorderController.h"

namespace corvel {

QString ReorderController::draggedId() const
{
    return m_drag.id ? m_drag.id->toString(QUuid::WithoutBraces).toUpper() : QString();
}

void ReorderController::setDrag(const ReorderDrag& drag)
{
    if (drag == m_drag) return;
    m_drag = drag;
    Q_EMIT dragChanged();
}

void ReorderController::updateDrag(const QString& id, qreal translation, qreal location)
{
    const QUuid uuid(id);
    if (uuid.isNull()) return;
    setDrag({uuid, translation, location});
}

void ReorderController::resetDrag()
{
    setDrag({});
}

bool ReorderController::isDragging(const QString& id) const
{
    return m_drag.id && *m_drag.id == QUuid(id);
}

void ReorderController::reportFrame(const QString& id, qreal x, qreal y, qreal width, qreal height)
{
    const QUuid uuid(id);
    if (uuid.isNull()) return;
    const QRectF frame(x, y, width, height);
    if (m_frames.value(uuid) == frame && m_frames.contains(uuid)) return;
    mergeReorderFrames(m_frames, {{uuid, frame}});
    Q_EMIT framesChanged();
}

void ReorderController::forgetFrame(const QString& id)
{
    if (m_frames.remove(QUuid(id)) > 0) Q_EMIT framesChanged();
}

int ReorderController::insertionIndex(const QString& draggedId, const QStringList& orderedIds,
                                      qreal dropY) const
{
    QList<QUuid> ids;
    ids.reserve(orderedIds.size());
    for (const QString& id : orderedIds) ids.append(QUuid(id));
    return reorderInsertionIndex(QUuid(draggedId), ids, m_frames, dropY);
}

} // namespace corvel
