#pragma once

#include "PrivateSessionBus.h"

#include <QDBusConnection>
#include <QProcess>
#include <QTemporaryDir>

namespace corvel::test {

// Fcitx 5 with its Hangul engine on a test's session bus and X display, as on a Korean desktop:
// a Qt program on that bus started with QT_IM_MODULE=fcitx types through it. Each window's
// field starts in Latin (fcitx5's keyboard); Ctrl+Space switches that window to Hangul (두벌식)
// and back. It ends with the test, and with the test program however that ends.
class HangulInputMethod {
public:
    explicit HangulInputMethod(PrivateSessionBus& bus);
    ~HangulInputMethod();
    HangulInputMethod(const HangulInputMethod&) = delete;
    HangulInputMethod& operator=(const HangulInputMethod&) = delete;

    // Whether it answers on the bus; false when it did not start.
    bool isReady() const { return m_ready; }

    // What a program's environment needs to type through it.
    static void addTo(QProcessEnvironment& environment);

    // The input contexts it holds for `program`'s windows, one a window.
    QStringList contexts(const QString& program) const;
    // The one of them whose window has the keyboard with a text field taking input-method text
    // focused in it (not one that takes the keys as typed, nor a button); empty when there is
    // none. Keys typed before then go past the input method.
    QString typingContext(const QString& program) const;
    // A context of `program` other than `besides` whose focused item takes input-method text,
    // whether or not fcitx5 has it focused yet; empty when there is none.
    QString textContext(const QString& program, const QString& besides) const;
    // What it says of its input contexts, for a failure's message.
    QString describe() const { return ask(QStringLiteral("DebugInfo")); }
    // The input method of the field that last had the keyboard: "keyboard-us" or "hangul".
    QString currentInputMethod() const;
    // The window that last had the keyboard switched to Hangul, as its switch key would, for
    // its fields that take input-method text: a Korean user's window as it was left.
    void switchToHangul() const;

private:
    struct Context {
        QString id;
        quint64 capabilities = 0;
        bool focused = false;
    };
    QList<Context> contextsOf(const QString& program) const;
    QString ask(const QString& method) const;

    QDBusConnection m_connection;
    QTemporaryDir m_home;
    QProcess m_process;
    bool m_ready = false;
};

} // namespace corvel::test
