#pragma once

#include "platform/Appearance.h"

#include <QObject>

namespace corvel {

// Whether the desktop asks for the dark or the light appearance; `changed` fires when it flips.
class AppearanceSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual Appearance appearance() const = 0;

Q_SIGNALS:
    void changed();
};

// For tests and previews: an appearance set by hand.
class FixedAppearanceSource final : public AppearanceSource {
    Q_OBJECT
public:
    explicit FixedAppearanceSource(Appearance appearance = Appearance::Light, QObject* parent = nullptr)
        : AppearanceSource(parent), m_appearance(appearance) {}

    Appearance appearance() const override { return m_appearance; }
    void set(Appearance appearance)
    {
        if (appearance == m_appearance) return;
        m_appearance = appearance;
        Q_EMIT changed();
    }

private:
    Appearance m_appearance;
};

} // namespace corvel
