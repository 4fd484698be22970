#include "platform/DesktopSettingsOpener.h"

#include <QProcess>
#include <QStandardPaths>

namespace corvel {

namespace {

struct DesktopProgram {
    QString desktop;
    QString program;
};

// Each desktop's own settings program; compared case-insensitively with the entries of
// XDG_CURRENT_DESKTOP, first entry first.
const QList<DesktopProgram>& desktopPrograms()
{
    static const QList<DesktopProgram> programs{
        {QStringLiteral("GNOME"), QStringLiteral("gnome-control-center")},
        {QStringLiteral("Unity"), QStringLiteral("gnome-control-center")},
        {QStringLiteral("KDE"), QStringLiteral("systemsettings")},
        {QStringLiteral("XFCE"), QStringLiteral("xfce4-settings-manager")},
    };
    return programs;
}

} // namespace

SystemDesktopSettingsOpener::SystemDesktopSettingsOpener()
    : SystemDesktopSettingsOpener(
          qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
          [](const QString& name) { return QStandardPaths::findExecutable(name); },
          [](const Command& command) { return QProcess::startDetached(command.program, command.arguments); })
{
}

SystemDesktopSettingsOpener::SystemDesktopSettingsOpener(QString currentDesktop, Finder find, Starter start)
    : m_desktop(std::move(currentDesktop))
    , m_find(std::move(find))
    , m_start(std::move(start))
{
}

std::optional<SystemDesktopSettingsOpener::Command> SystemDesktopSettingsOpener::commandFor(const QString& currentDesktop,
                                                                                            const Finder& find)
{
    const auto entries = currentDesktop.split(u':', Qt::SkipEmptyParts);
    for (const QString& entry : entries) {
        for (const auto& known : desktopPrograms()) {
            if (entry.trimmed().compare(known.desktop, Qt::CaseInsensitive) != 0) continue;
            const QString path = find(known.program);
            if (path.isEmpty()) return std::nullopt;
            return Command{path, {}};
        }
    }
    return std::nullopt;
}

bool SystemDesktopSettingsOpener::open()
{
    const auto command = commandFor(m_desktop, m_find);
    if (!command) return false;
    return m_start(*command);
}

DesktopSettingsOpener& DesktopSettingsOpener::system()
{
    static SystemDesktopSettingsOpener opener;
    return opener;
}

} // namespace corvel
