#pragma once

#include <QObject>

namespace corvel {

// The desktop's accessibility preferences the app follows: only reduce motion so far.
class AccessibilitySettings : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Unknown counts as off.
    virtual bool reduceMotion() const = 0;
};

// For tests and previews: set by hand.
class FixedAccessibilitySettings final : public AccessibilitySettings {
    Q_OBJECT
public:
    explicit FixedAccessibilitySettings(bool reduceMotion = false, QObject* parent = nullptr)
        : AccessibilitySettings(parent), m_reduceMotion(reduceMotion) {}

    bool reduceMotion() const override { return m_reduceMotion; }
    void setReduceMotion(bool value) { m_reduceMotion = value; }

private:
    bool m_reduceMotion;
};

} // namespace corvel
