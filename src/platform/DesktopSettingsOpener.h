#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace corvel {

// Opens the desktop's own settings program, where a user looks for what the collector needs.
// Linux desktops have no pane per permission, so every caller gets the same program.
class DesktopSettingsOpener {
public:
    virtual ~DesktopSettingsOpener() = default;
    // False when this desktop has no known settings program or it would not start.
    virtual bool open() = 0;

    static DesktopSettingsOpener& system();
};

// The settings program of the desktop named by XDG_CURRENT_DESKTOP, found on PATH and started
// detached with an argument list (no shell).
class SystemDesktopSettingsOpener final : public DesktopSettingsOpener {
public:
    struct Command {
        QString program;
        QStringList arguments;
        bool operator==(const Command&) const = default;
    };
    // A program name to its path; empty when not installed.
    using Finder = std::function<QString(const QString&)>;
    using Starter = std::function<bool(const Command&)>;

    // XDG_CURRENT_DESKTOP, QStandardPaths::findExecutable, QProcess::startDetached.
    SystemDesktopSettingsOpener();
    SystemDesktopSettingsOpener(QString currentDesktop, Finder find, Starter start);

    bool open() override;

    // The command for a desktop list such as "ubuntu:GNOME"; none for an unknown desktop or a
    // program that is not installed.
    static std::optional<Command> commandFor(const QString& currentDesktop, const Finder& find);

private:
    QString m_desktop;
    Finder m_find;
    Starter m_start;
};

} // namespace corvel
