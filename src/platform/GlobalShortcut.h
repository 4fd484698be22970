#pragma once

#include <QObject>

#include <memory>

namespace corvel {

// One key combination that reaches this program whichever window has the keyboard: a key grab
// on X11, the desktop's own service (or our extension) elsewhere.
class GlobalShortcut : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Grabbed,
        Taken,       // another program holds the combination
        Unavailable, // the session offers no way to grab keys (offscreen, an unknown desktop)
    };

    using QObject::QObject;
    ~GlobalShortcut() override = default;

    virtual Outcome grab() = 0;
    virtual void release() = 0;

Q_SIGNALS:
    void activated();
};

} // namespace corvel
