// A headless GNOME session for benchmarks/app-budget: GNOME Shell with one 1920×1080 monitor,
// our extension switched on, PipeWire and the ScreenCast portal. The portal's dialog is answered
// once with the pointer, as a user does it in the onboarding, and the grant is kept in the app's
// settings file, so the app reads the screen from its first tick with no dialog. Writes what a
// program started in the session needs (display, buses) and the desktop's processes to
// `env-file`, then runs until its input ends, taking one command a line:
//   front <title>   the window whose title starts so to the front, with the keys a user
//                   switches windows with (a window cannot raise itself on Wayland)
//   close <title>   that window to the front, then Alt+F4
//   edit: window N, back: window N   the windows helper's own lines: window N to the front
// and pressing Shift every 20 s, as a user at work does, so the session never finds them away.
//
//   corvel-budget-gnome <env-file> <app settings file>

#include "HeadlessDesktop.h"
#include "RunSync.h"

#include "core/UserDefaults.h"
#include "platform/gnome/GnomeShell.h"
#include "platform/portal/PortalScreenCast.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>
#include <unistd.h>

using namespace corvel;
using namespace corvel::test;

namespace {

const QSize monitor(1920, 1080);

QString shellQuoted(const QString& value)
{
    return QLatin1Char('\'') + QString(value).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

constexpr quint32 keyEscape = 0xff1b;
constexpr quint32 keyF4 = 0xffc1;

// A command: what to do and to which window, by the start of its title.
std::pair<QString, QString> parseCommand(const QString& line)
{
    const QString first = line.section(QLatin1Char(' '), 0, 0);
    if (first == QLatin1String("edit:") || first == QLatin1String("back:"))
        return {QStringLiteral("front"), QStringLiteral("문서 ") + line.section(QLatin1Char(' '), 2, 2) + QLatin1Char(' ')};
    return {first, line.section(QLatin1Char(' '), 1)};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <env-file> <app settings file>\n", argv[0]);
        return 2;
    }
    const QString envFile = QString::fromLocal8Bit(argv[1]);
    const QString settingsFile = QString::fromLocal8Bit(argv[2]);

    HeadlessDesktop::Options options;
    options.monitor = monitor;
    options.enableCorvelExtension = true;
    options.withPortal = true;
    QString why;
    auto desktop = HeadlessDesktop::startGnome(options, &why);
    if (!desktop) {
        std::fprintf(stderr, "GNOME did not start: %s\n", qPrintable(why));
        return 1;
    }
    GnomeShell shell(desktop->sessionBus());
    MutterRemoteInput input(desktop->sessionBus(), monitor);
    if (!input.ok()) {
        std::fprintf(stderr, "no remote input\n");
        return 1;
    }

    // The onboarding's screen-recording step: the dialog answered with Share, the grant kept
    // where the app keeps it.
    {
        UserDefaults settings(settingsFile);
        PortalScreenCast cast(desktop->sessionBus(),
                              {[] { return QString(); }, [&settings](const QString& token) { settings.setText(QStringLiteral("screenCastRestoreToken"), token); }});
        input.click(monitor.width() / 2, monitor.height() / 2);
        auto started = QtConcurrent::run([&cast] { return cast.start(std::chrono::seconds(90)); });
        if (!desktop->answerScreenShare(input, true, [&] { return started.isFinished(); }, &why)
            || !waitUntil([&] { return started.isFinished(); }, 30'000) || started.result() != PortalScreenCast::Start::Started) {
            std::fprintf(stderr, "the portal's dialog was not answered: %s\n", qPrintable(why));
            return 1;
        }
        cast.stop();
        if (settings.text(QStringLiteral("screenCastRestoreToken")).value_or(QString()).isEmpty()) {
            std::fprintf(stderr, "the portal gave no restore token\n");
            return 1;
        }
    }

    {
        const QProcessEnvironment session = desktop->environment();
        QFile out(envFile + QStringLiteral(".part"));
        if (!out.open(QIODevice::WriteOnly)) return 1;
        QStringList lines;
        lines << QStringLiteral("WAYLAND_DISPLAY=")
                + shellQuoted(QDir(session.value(QStringLiteral("XDG_RUNTIME_DIR"))).filePath(session.value(QStringLiteral("WAYLAND_DISPLAY"))));
        for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "DBUS_SYSTEM_BUS_ADDRESS", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP",
                                 "GSETTINGS_BACKEND", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM", "GDK_BACKEND"})
            lines << QString::fromLatin1(name) + QLatin1Char('=') + shellQuoted(session.value(QString::fromLatin1(name)));
        QStringList pids;
        for (const char* program : {"gnome-shell", "pipewire", "wireplumber", "/usr/libexec/xdg-permission-store",
                                    "/usr/libexec/xdg-desktop-portal-gnome", "/usr/libexec/xdg-desktop-portal"})
            if (QProcess* p = desktop->process(QString::fromLatin1(program))) pids << QString::number(p->processId());
        lines << QStringLiteral("desktop_pids=") + shellQuoted(pids.join(QLatin1Char(' ')));
        out.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        out.close();
        QFile::remove(envFile);
        if (!QFile::rename(envFile + QStringLiteral(".part"), envFile)) return 1;
    }

    // A user at work: a key now and then, which no window acts on.
    QTimer typing;
    QObject::connect(&typing, &QTimer::timeout, [&] { input.key(MutterRemoteInput::keyShift); });
    typing.start(20'000);

    // The Shell gives no focus to a window that asks for it itself: the keys a user switches
    // windows with, the next window in the order they were used, then back through the others
    // from the least recently used.
    const auto inFront = [&](const QString& title) {
        return waitUntil([&] { return shell.focusedWindow().value_or(GnomeFocusedWindow()).title.startsWith(title); }, 1500);
    };
    const auto toFront = [&](const QString& title) {
        if (inFront(title)) return true;
        input.pressKeys({MutterRemoteInput::keyAlt, keyEscape});
        for (int i = 0; i < 6; ++i) {
            if (inFront(title)) return true;
            input.pressKeys({MutterRemoteInput::keyAlt, MutterRemoteInput::keyShift, keyEscape});
        }
        std::fprintf(stderr, "%s did not come to the front\n", qPrintable(title));
        return false;
    };

    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            app.quit();
            return;
        }
        pending.append(buffer, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            const auto [command, title] = parseCommand(line);
            if (command == QLatin1String("front"))
                toFront(title);
            else if (command == QLatin1String("close") && toFront(title))
                input.pressKeys({MutterRemoteInput::keyAlt, keyF4});
            else
                continue;
            std::printf("%s %s: %s in front\n", qPrintable(command), qPrintable(title),
                        qPrintable(shell.focusedWindow().value_or(GnomeFocusedWindow()).title));
            std::fflush(stdout);
        }
    });
    return app.exec();
}
