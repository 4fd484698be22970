#pragma once

#include "core/Clock.h"

#include <QDateTime>
#include <QObject>
#include <QQmlEngine>
#include <QTimer>

namespace corvel {

// A screen's toast: one message at a time, hidden 4 s after its text first showed. Showing the
// text already shown keeps its deadline; a new text gets a deadline of its own. The screen
// model owns one and exposes it; FocusToast draws it.
class ToastController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a screen model")
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(bool isShown READ isShown NOTIFY messageChanged)

public:
    static constexpr qint64 displayMs = 4000;

    explicit ToastController(Clock& clock = Clock::system(), QObject* parent = nullptr);

    QString message() const { return m_message.value_or(QString()); }
    bool isShown() const { return m_message.has_value(); }

    // Nothing hides the toast.
    void setMessage(std::optional<QString> message);
    Q_INVOKABLE void show(const QString& message) { setMessage(message); }
    Q_INVOKABLE void dismiss() { setMessage(std::nullopt); }

    // The action button: `actionTriggered` runs first, then the toast hides.
    Q_INVOKABLE void triggerAction();

    // The countdown's check, run by the timer; public so tests drive it with a manual clock.
    void tick();

Q_SIGNALS:
    void messageChanged();
    void actionTriggered();

private:
    Clock& m_clock;
    std::optional<QString> m_message;
    QDateTime m_deadline;
    QTimer m_timer;
};

} // namespace corvel
