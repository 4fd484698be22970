#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

namespace corvel {

// One application the user could pick, by its desktop-entry id.
struct InstalledApp {
    QString bundleId;
    QString name; // the entry's Name

    bool operator==(const InstalledApp&) const = default;
};

// The installed applications, sorted by name (localized, ignoring case). Every scan reads the
// folders again; reports no errors.
class InstalledAppsSource {
public:
    virtual ~InstalledAppsSource() = default;
    virtual QCoro::Task<QList<InstalledApp>> scan() = 0;

    // Stable sort by name with the user's collation, case-insensitive.
    static void sortByName(QList<InstalledApp>& apps);

    static InstalledAppsSource& system();
};

// The .desktop files of the application folders (precedence as DesktopEntryIndex has it: one
// entry per id, the earlier folder's), leaving out entries marked NoDisplay or Hidden. The scan
// runs off the calling thread.
class DesktopInstalledAppsSource final : public InstalledAppsSource {
public:
    explicit DesktopInstalledAppsSource(QStringList applicationFolders);
    QCoro::Task<QList<InstalledApp>> scan() override;

    // The scan itself, on the calling thread.
    static QList<InstalledApp> scanFolders(const QStringList& applicationFolders);

private:
    QStringList m_folders;
};

} // namespace corvel
