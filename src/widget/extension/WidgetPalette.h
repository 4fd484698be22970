#pragma once

#include "ui/AdaptiveColor.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QQmlEngine>

namespace corvel {

// The widgets' own colours, resolved with the kit's appearance, so an open widget follows the
// desktop between light and dark.
class WidgetPalette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor accent READ accent NOTIFY appearanceChanged)
    Q_PROPERTY(QColor accentFill READ accentFill CONSTANT)
    Q_PROPERTY(QColor checkmark READ checkmark CONSTANT)
    Q_PROPERTY(QColor checkboxBorder READ checkboxBorder NOTIFY appearanceChanged)
    Q_PROPERTY(QColor flame READ flame NOTIFY appearanceChanged)

public:
    static const AdaptiveColor accentColor;
    static const AdaptiveColor checkboxBorderColor;
    static const AdaptiveColor flameColor;

    static WidgetPalette& instance();
    static WidgetPalette* create(QQmlEngine*, QJSEngine*);

    QColor accent() const;
    QColor accentFill() const { return QColor(0xE8, 0xB7, 0x5C); }
    QColor checkmark() const { return Qt::black; }
    QColor checkboxBorder() const;
    QColor flame() const;

    // The system's fixed-pitch face, for the rows' position numbers.
    Q_INVOKABLE QFont fixedFont(qreal size, int weight) const;

Q_SIGNALS:
    void appearanceChanged();

private:
    WidgetPalette();
};

} // namespace corvel
