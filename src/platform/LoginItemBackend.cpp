#include "platform/LoginItemBackend.h"

#include "core/SafeFile.h"
#include "platform/DesktopEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace corvel {

namespace {

// "Hidden=true" in the entry's main group; other groups and keys do not count.
bool isHidden(const QByteArray& contents)
{
    bool inMainGroup = false;
    for (const QByteArray& raw : contents.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup) continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0) continue;
        if (line.left(equals).trimmed() == "Hidden") return line.mid(equals + 1).trimmed() == "true";
    }
    return false;
}

} // namespace

XdgLoginItemBackend::XdgLoginItemBackend()
    : XdgLoginItemBackend(userAutostartFolder(), QCoreApplication::applicationFilePath())
{
}

XdgLoginItemBackend::XdgLoginItemBackend(QString autostartFolder, QString executable)
    : XdgLoginItemBackend(std::move(autostartFolder), std::move(executable), LauncherEntry::fileName,
                          &LauncherEntry::contents)
{
}

XdgLoginItemBackend::XdgLoginItemBackend(QString autostartFolder, QString executable, QString entryFileName,
                                         QByteArray (*entryContents)(const QString&))
    : m_folder(std::move(autostartFolder))
    , m_executable(std::move(executable))
    , m_fileName(std::move(entryFileName))
    , m_contents(entryContents)
{
}

bool XdgLoginItemBackend::removeEntry()
{
    QFile file(entryPath());
    return !file.exists() || file.remove();
}

QString XdgLoginItemBackend::userAutostartFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("autostart"));
}

QString XdgLoginItemBackend::entryPath() const
{
    return QDir(m_folder).filePath(m_fileName);
}

int XdgLoginItemBackend::status()
{
    QFile file(entryPath());
    if (!file.exists()) return 3;
    if (!file.open(QIODevice::ReadOnly)) return 0;
    return isHidden(file.readAll()) ? 0 : 1;
}

bool XdgLoginItemBackend::registerItem()
{
    return write(false);
}

bool XdgLoginItemBackend::unregisterItem()
{
    return write(true);
}

bool XdgLoginItemBackend::write(bool hidden)
{
    if (m_executable.isEmpty() || !QDir().mkpath(m_folder)) return false;
    QByteArray contents = m_contents(m_executable);
    if (hidden) contents += "Hidden=true\n";
    // Read by the desktop's session manager: world-readable, as desktop entries are.
    return SafeFile::write(entryPath(), contents, 0644).ok();
}

} // namespace corvel
