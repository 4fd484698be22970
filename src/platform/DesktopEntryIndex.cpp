#include "platform/DesktopEntryIndex.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStandardPaths>

namespace corvel {

namespace {

QString unescape(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar ch = value[i];
        if (ch != QLatin1Char('\\') || i + 1 == value.size()) {
            out += ch;
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case '\\': out += QLatin1Char('\\'); break;
        default: out += QLatin1Char('\\'); out += next; break;
        }
    }
    return out;
}

} // namespace

DesktopEntryIndex::DesktopEntryIndex(QStringList applicationFolders) : m_folders(std::move(applicationFolders)) {}

QStringList DesktopEntryIndex::standardApplicationFolders()
{
    QStringList folders;
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty()) dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    folders << dataHome + QStringLiteral("/applications");
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty()) dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const auto& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders << QDir::cleanPath(dir) + QStringLiteral("/applications");
    folders.removeDuplicates();
    return folders;
}

DesktopEntryIndex& DesktopEntryIndex::system()
{
    static DesktopEntryIndex index(standardApplicationFolders());
    return index;
}

std::optional<DesktopEntry> DesktopEntryIndex::parse(const QString& filePath, const QString& id)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
    DesktopEntry entry;
    entry.id = id;
    entry.filePath = filePath;
    QString koKR, ko, type;
    bool inMainGroup = false;
    bool hidden = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        const QString value = unescape(line.mid(eq + 1).trimmed());
        if (key == QLatin1String("Name"))
            entry.name = value;
        else if (key == QLatin1String("Name[ko_KR]"))
            koKR = value;
        else if (key == QLatin1String("Name[ko]"))
            ko = value;
        else if (key == QLatin1String("StartupWMClass"))
            entry.startupWMClass = value;
        else if (key == QLatin1String("Icon"))
            entry.icon = value;
        else if (key == QLatin1String("NoDisplay"))
            entry.noDisplay = value == QLatin1String("true");
        else if (key == QLatin1String("Hidden"))
            hidden = value == QLatin1String("true");
        else if (key == QLatin1String("Type"))
            type = value;
    }
    // A hidden entry counts as deleted; it still hides the same id in later folders.
    if (hidden || type != QLatin1String("Application")) {
        entry.name.clear();
        entry.filePath.clear();
        return entry;
    }
    entry.koreanName = koKR.isEmpty() ? ko : koKR;
    return entry;
}

void DesktopEntryIndex::refreshIfStale()
{
    QList<QDateTime> stamps;
    for (const auto& folder : std::as_const(m_folders)) stamps << QFileInfo(folder).lastModified();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Folder times miss changes in sub-folders, so a full scan also happens every few minutes.
    if (m_scanned && stamps == m_stamps && m_scannedAt.secsTo(now) < 300) return;

    m_entries.clear();
    m_byId.clear();
    m_byWMClass.clear();
    m_byLowerId.clear();
    QHash<QString, bool> seen;
    for (const auto& folder : std::as_const(m_folders)) {
        const QDir root(folder);
        if (!root.exists()) continue;
        QStringList files;
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) files << it.next();
        files.sort();
        for (const auto& path : std::as_const(files)) {
            QString id = root.relativeFilePath(path);
            id.chop(int(qstrlen(".desktop")));
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (seen.contains(id)) continue;
            seen.insert(id, true);
            auto entry = parse(path, id);
            if (!entry || entry->filePath.isEmpty()) continue;
            m_byId.insert(entry->id, m_entries.size());
            m_byLowerId.insert(entry->id.toLower(), m_entries.size());
            if (!entry->startupWMClass.isEmpty() && !m_byWMClass.contains(entry->startupWMClass.toLower()))
                m_byWMClass.insert(entry->startupWMClass.toLower(), m_entries.size());
            m_entries << *entry;
        }
    }
    m_stamps = stamps;
    m_scannedAt = now;
    m_scanned = true;
}

QList<DesktopEntry> DesktopEntryIndex::entries()
{
    QMutexLocker lock(&m_mutex);
    refreshIfStale();
    return m_entries;
}

std::optional<DesktopEntry> DesktopEntryIndex::entry(const QString& id)
{
    QMutexLocker lock(&m_mutex);
    refreshIfStale();
    const auto it = m_byId.constFind(id);
    if (it == m_byId.constEnd()) return std::nullopt;
    return m_entries[*it];
}

std::optional<DesktopEntry> DesktopEntryIndex::entryForWindowClass(const QString& wmInstance, const QString& wmClass)
{
    QMutexLocker lock(&m_mutex);
    refreshIfStale();
    const QString names[] = {wmClass.toLower(), wmInstance.toLower()};
    for (const auto* table : {&m_byWMClass, &m_byLowerId}) {
        for (const auto& name : names) {
            if (name.isEmpty()) continue;
            const auto it = table->constFind(name);
            if (it != table->constEnd()) return m_entries[*it];
        }
    }
    return std::nullopt;
}

} // namespace corvel
