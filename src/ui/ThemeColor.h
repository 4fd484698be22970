#pragma once

#include "ui/AdaptiveColor.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

namespace corvel {

class AppearanceSource;

// The kit's named colours, resolved for the current appearance; every property changes
// together when the desktop switches between light and dark, so bound views follow without
// being rebuilt. Besides the seven named colours it carries the few platform colours the
// views rely on (text styles, green, window background).
class ThemeColor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isDark READ isDark NOTIFY appearanceChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY appearanceChanged)
    Q_PROPERTY(QColor onAccent READ onAccent NOTIFY appearanceChanged)
    Q_PROPERTY(QColor accentText READ accentText NOTIFY appearanceChanged)
    Q_PROPERTY(QColor accentSoft READ accentSoft NOTIFY appearanceChanged)
    Q_PROPERTY(QColor accentBorder READ accentBorder NOTIFY appearanceChanged)
    Q_PROPERTY(QColor controlBorder READ controlBorder NOTIFY appearanceChanged)
    Q_PROPERTY(QColor toastBackground READ toastBackground NOTIFY appearanceChanged)
    Q_PROPERTY(QColor primaryText READ primaryText NOTIFY appearanceChanged)
    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY appearanceChanged)
    Q_PROPERTY(QColor tertiaryText READ tertiaryText NOTIFY appearanceChanged)
    Q_PROPERTY(QColor systemGreen READ systemGreen NOTIFY appearanceChanged)
    Q_PROPERTY(QColor windowBackground READ windowBackground NOTIFY appearanceChanged)
    Q_PROPERTY(QColor systemRed READ systemRed NOTIFY appearanceChanged)
    // The flame of a to-do in the focus list.
    Q_PROPERTY(QColor focusGold READ focusGold NOTIFY appearanceChanged)
    // The red of a warning line and of a destructive text button.
    Q_PROPERTY(QColor warningRed READ warningRed NOTIFY appearanceChanged)
    // A disabled control: its text and, for a filled button, its face.
    Q_PROPERTY(QColor disabledText READ disabledText NOTIFY appearanceChanged)
    Q_PROPERTY(QColor controlFill READ controlFill NOTIFY appearanceChanged)
    // The face of a text field (the palette's base), named here so a field in a sheet follows
    // a switch while it is open.
    Q_PROPERTY(QColor fieldBackground READ fieldBackground NOTIFY appearanceChanged)
    // The review's warm "due" text and its fill.
    Q_PROPERTY(QColor reviewAmber READ reviewAmber NOTIFY appearanceChanged)
    Q_PROPERTY(QColor reviewAmberTint READ reviewAmberTint NOTIFY appearanceChanged)

public:
    static ThemeColor& instance();
    static ThemeColor* create(QQmlEngine*, QJSEngine*);

    static const AdaptiveColor accentColor;
    static const AdaptiveColor accentTextColor;
    static const AdaptiveColor accentSoftColor;
    static const AdaptiveColor accentBorderColor;
    static const AdaptiveColor controlBorderColor;
    static const AdaptiveColor toastBackgroundColor;
    static const AdaptiveColor focusGoldColor;
    static const AdaptiveColor reviewAmberColor;
    static const AdaptiveColor reviewAmberTintColor;
    static const AdaptiveColor warningRedColor;
    static const AdaptiveColor controlFillColor;
    static const AdaptiveColor fieldBackgroundColor;

    // The desktop's preference by default; tests and previews hand in a source of their own
    // (not owned; nullptr returns to the desktop's).
    void setAppearanceSource(AppearanceSource* source);
    Appearance appearance() const;
    bool isDark() const { return appearance() == Appearance::Dark; }

    QColor accent() const { return accentColor.resolve(appearance()); }
    QColor onAccent() const { return Qt::black; }
    QColor accentText() const { return accentTextColor.resolve(appearance()); }
    QColor accentSoft() const { return accentSoftColor.resolve(appearance()); }
    QColor accentBorder() const { return accentBorderColor.resolve(appearance()); }
    QColor controlBorder() const { return controlBorderColor.resolve(appearance()); }
    QColor toastBackground() const { return toastBackgroundColor.resolve(appearance()); }
    QColor focusGold() const { return focusGoldColor.resolve(appearance()); }
    QColor reviewAmber() const { return reviewAmberColor.resolve(appearance()); }
    QColor reviewAmberTint() const { return reviewAmberTintColor.resolve(appearance()); }
    QColor warningRed() const { return warningRedColor.resolve(appearance()); }
    QColor controlFill() const { return controlFillColor.resolve(appearance()); }
    QColor fieldBackground() const { return fieldBackgroundColor.resolve(appearance()); }
    QColor disabledText() const { return disabledTextColor(appearance()); }
    QColor primaryText() const;
    QColor secondaryText() const;
    QColor tertiaryText() const;
    QColor systemGreen() const;
    QColor windowBackground() const;
    // The colour of a destructive action.
    QColor systemRed() const { return systemRedColor(appearance()); }

    // The same colours for a given appearance (the controls' palette is built from them).
    static QColor primaryTextColor(Appearance appearance);
    static QColor secondaryTextColor(Appearance appearance);
    static QColor tertiaryTextColor(Appearance appearance);
    static QColor disabledTextColor(Appearance appearance);
    static QColor placeholderTextColor(Appearance appearance);
    static QColor systemGreenColor(Appearance appearance);
    static QColor windowBackgroundColor(Appearance appearance);
    static QColor systemRedColor(Appearance appearance);

    // The colour readers for QML.
    Q_INVOKABLE QColor colorFromHex(const QString& hex) const;
    Q_INVOKABLE QColor projectColor(const QString& hex) const;
    Q_INVOKABLE QString projectPaletteHex(const QString& name) const;
    // A colour that comes with the data (a due badge's), darkened in the light appearance or
    // lightened in the dark one just enough to be read on the window's surfaces.
    Q_INVOKABLE QColor legible(const QColor& color) const { return legibleColor(color, appearance()); }
    static QColor legibleColor(const QColor& color, Appearance appearance);

Q_SIGNALS:
    void appearanceChanged();

private:
    ThemeColor();
    AppearanceSource& source() const;

    QPointer<AppearanceSource> m_override;
    mutable AppearanceSource* m_desktop = nullptr;
    QMetaObject::Connection m_connection;
};

} // namespace corvel
