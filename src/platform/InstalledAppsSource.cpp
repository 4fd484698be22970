#include "platform/InstalledAppsSource.h"

#include "platform/DesktopEntryIndex.h"

#include <QCollator>
#include <QCoroFuture>
#include <QtConcurrent>

#include <algorithm>

namespace corvel {

void InstalledAppsSource::sortByName(QList<InstalledApp>& apps)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(apps.begin(), apps.end(),
                     [&](const InstalledApp& a, const InstalledApp& b) { return collator.compare(a.name, b.name) < 0; });
}

InstalledAppsSource& InstalledAppsSource::system()
{
    static DesktopInstalledAppsSource source(DesktopEntryIndex::standardApplicationFolders());
    return source;
}

DesktopInstalledAppsSource::DesktopInstalledAppsSource(QStringList applicationFolders)
    : m_folders(std::move(applicationFolders))
{
}

QList<InstalledApp> DesktopInstalledAppsSource::scanFolders(const QStringList& applicationFolders)
{
    // A fresh index: every scan reads the folders again.
    DesktopEntryIndex index(applicationFolders);
    QList<InstalledApp> apps;
    for (const auto& entry : index.entries()) {
        if (entry.noDisplay || entry.name.isEmpty()) continue;
        apps.append({entry.id, entry.name});
    }
    sortByName(apps);
    return apps;
}

QCoro::Task<QList<InstalledApp>> DesktopInstalledAppsSource::scan()
{
    const QStringList folders = m_folders;
    // A named future: GCC 12 destroys a lambda temporary inside co_await twice.
    auto future = QtConcurrent::run([folders] { return scanFolders(folders); });
    co_return co_await future;
}

} // namespace corvel
