#include "platform/WindowHints.h"

#include "platform/gnome/GnomeShell.h"
#include "platform/kde/KWinWindowWatcher.h"
#include "platform/x11/X11DesktopWidgetHints.h"
#include "platform/x11/X11WindowHints.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QWindow>

#include <unistd.h>

namespace corvel {

namespace {

class X11WindowManagerHints final : public WindowHints {
public:
    bool keepAsDesktopWidget(QWindow& window) override { return applyDesktopWidgetHints(window); }
    void showOnAllDesktops(QWindow& window) override { X11WindowHints::showOnAllDesktops(window); }
};

// The widgets' own program is known to the extension by its application id: it keeps them
// below and on every workspace from their first frame.
class ExtensionWindowHints final : public WindowHints {
public:
    bool keepAsDesktopWidget(QWindow&) override { return m_shell.extensionAnswers(); }
    void showOnAllDesktops(QWindow& window) override
    {
        auto message = QDBusMessage::createMethodCall(QLatin1String(GnomeShell::extensionBusName), QLatin1String(GnomeShell::extensionPath),
                                                      QLatin1String(GnomeShell::extensionInterface), QStringLiteral("KeepOnAllWorkspaces"));
        message << quint32(::getpid()) << window.title();
        m_shell.bus().call(message, QDBus::NoBlock);
    }

private:
    GnomeShell m_shell;
};

// The script keeps the widgets' windows below on every desktop by their desktop entry; the
// widgets' host only asks whether the app has it loaded. The app's own windows share its entry:
// one kept on every desktop is named to KWin by its process and title.
class ScriptWindowHints final : public WindowHints {
public:
    bool keepAsDesktopWidget(QWindow&) override
    {
        auto call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                                   QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("isScriptLoaded"));
        call << QString::fromLatin1(KWinWindowWatcher::pluginName);
        call.setAutoStartService(false);
        const QDBusMessage answer = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
        return answer.type() == QDBusMessage::ReplyMessage && answer.arguments().value(0).toBool();
    }
    void showOnAllDesktops(QWindow& window) override
    {
        KWinWindowWatcher::keepOnAllDesktops(QDBusConnection::sessionBus(), KWinWindowWatcher::scriptFolder(),
                                             QCoreApplication::applicationPid(), window.title());
    }
};

class NoWindowHints final : public WindowHints {
public:
    bool keepAsDesktopWidget(QWindow&) override { return false; }
    void showOnAllDesktops(QWindow&) override {}
};

} // namespace

std::unique_ptr<WindowHints> WindowHints::forDesktop(Desktop desktop)
{
    switch (desktop) {
    case Desktop::X11:
        return std::make_unique<X11WindowManagerHints>();
    case Desktop::Gnome:
        return std::make_unique<ExtensionWindowHints>();
    case Desktop::Plasma:
        return std::make_unique<ScriptWindowHints>();
    case Desktop::Wlroots:
    case Desktop::OtherWayland:
    case Desktop::None:
        break;
    }
    return std::make_unique<NoWindowHints>();
}

} // namespace corvel
