#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QUuid>

namespace corvel {

// The timeline grid's drop target: a to-do dragged in as its UUID text becomes the to-do id and
// the half-hour under the drop point.
class TimelineDropTarget : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the day timeline")
    Q_PROPERTY(qreal frameHeight READ frameHeight CONSTANT)

public:
    explicit TimelineDropTarget(qreal frameHeight, QObject* parent = nullptr)
        : QObject(parent), m_frameHeight(frameHeight) { }

    qreal frameHeight() const { return m_frameHeight; }

    // `y` in the grid's own points. The minute is fixed before the text is read; a text that is
    // no UUID is dropped silently. Answers whether the drop counts as accepted, which it does
    // whenever it carried text.
    Q_INVOKABLE bool performDrop(qreal y, const QString& text);

Q_SIGNALS:
    void todoDropped(QUuid todoId, int minute);

private:
    qreal m_frameHeight;
};

} // namespace corvel
