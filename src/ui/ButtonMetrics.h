#pragma once

#include <QObject>
#include <QQmlEngine>

namespace corvel {

// The control sizes a surrounding view can ask of the kit's buttons (ControlSize.Regular in QML).
class ControlSize : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("ControlSize only holds the size names")
public:
    enum Value { Mini, Small, Regular, Large, ExtraLarge };
    Q_ENUM(Value)
};

// What a control size gives both button styles.
struct ButtonMetrics {
    qreal minHeight = 28;
    qreal horizontalPadding = 12;
    qreal fontSize = 13;
    bool operator==(const ButtonMetrics&) const = default;
};

// Sizes the table does not name (an out-of-range value) take the regular metrics.
ButtonMetrics buttonMetrics(int controlSize);

} // namespace corvel
