#pragma once

#include "ui/Reorder.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

namespace corvel {

// The drag state and collected row frames of one reorderable list, shared by its rows'
// ReorderHandle and ReorderFrameReporter items. The list reads `draggedId`/`translation` to
// shift the dragged row and computes the drop position with `insertionIndex`.
class ReorderController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString draggedId READ draggedId NOTIFY dragChanged)
    Q_PROPERTY(qreal translation READ translation NOTIFY dragChanged)
    Q_PROPERTY(qreal location READ location NOTIFY dragChanged)

public:
    using QObject::QObject;

    const ReorderDrag& drag() const { return m_drag; }
    const ReorderFrames& frames() const { return m_frames; }
    QString draggedId() const;
    qreal translation() const { return m_drag.translation; }
    qreal location() const { return m_drag.location; }

    Q_INVOKABLE void updateDrag(const QString& id, qreal translation, qreal location);
    Q_INVOKABLE void resetDrag();
    Q_INVOKABLE bool isDragging(const QString& id) const;

    Q_INVOKABLE void reportFrame(const QString& id, qreal x, qreal y, qreal width, qreal height);
    Q_INVOKABLE void forgetFrame(const QString& id);

    // `orderedIds` are the list's row ids (UUID texts) in display order.
    Q_INVOKABLE int insertionIndex(const QString& draggedId, const QStringList& orderedIds,
                                   qreal dropY) const;

Q_SIGNALS:
    void dragChanged();
    void framesChanged();

private:
    void setDrag(const ReorderDrag& drag);

    ReorderDrag m_drag;
    ReorderFrames m_frames;
};

} // namespace corvel
