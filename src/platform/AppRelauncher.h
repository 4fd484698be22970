#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace corvel {

// Starts this program again a second after it quits: a shell waits, then replaces itself with
// the executable. The path reaches the shell as its own argument ("$0"), never inside the
// command text, so quotes, "$" or backticks in it are just characters of a file name.
class AppRelauncher {
public:
    struct Command {
        QString program;
        QStringList arguments;
        bool operator==(const Command&) const = default;
    };
    using Starter = std::function<bool(const Command&)>;

    static Command commandFor(const QString& executablePath);

    // Run before the child starts: the single-instance listener closes here, so the new
    // process becomes the first copy instead of handing over to this one.
    static void setBeforeRelaunch(std::function<void()> hook);

    // The hook, the detached child, then the application quits whether or not it started.
    static void relaunch(const QString& executablePath, const Starter& start);
    // This program, started detached, quitting the application.
    static void relaunch();
};

} // namespace corvel
