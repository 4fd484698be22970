#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvel {

// One installed application's .desktop file.
struct DesktopEntry {
    QString id; // file name without ".desktop"; sub-folders joined with "-"
    QString name;
    QString koreanName; // Name[ko_KR], else Name[ko]
    QString startupWMClass;
    QString icon;
    bool noDisplay = false;
    QString filePath;

    bool operator==(const DesktopEntry&) const = default;
    // The Korean name, else the name.
    QString displayName() const { return koreanName.isEmpty() ? name : koreanName; }
};

// The installed applications found in the XDG data folders, and which of them a window
// belongs to. Safe to use from any thread; rescans when a folder changed.
class DesktopEntryIndex {
public:
    // Folders in precedence order: an id found in an earlier folder hides the same id later.
    explicit DesktopEntryIndex(QStringList applicationFolders);

    // $XDG_DATA_HOME/applications then each $XDG_DATA_DIRS/applications.
    static QStringList standardApplicationFolders();
    static DesktopEntryIndex& system();

    static std::optional<DesktopEntry> parse(const QString& filePath, const QString& id);

    QList<DesktopEntry> entries();
    std::optional<DesktopEntry> entry(const QString& id);
    // The entry whose StartupWMClass names the window's class (or instance), else the entry
    // whose id is the class (or instance), compared without regard to case.
    std::optional<DesktopEntry> entryForWindowClass(const QString& wmInstance, const QString& wmClass);

private:
    void refreshIfStale();

    QStringList m_folders;
    QMutex m_mutex;
    QList<DesktopEntry> m_entries; // precedence order, then id
    QHash<QString, qsizetype> m_byId;
    QHash<QString, qsizetype> m_byWMClass; // lower case
    QHash<QString, qsizetype> m_byLowerId;
    QList<QDateTime> m_stamps;
    QDateTime m_scannedAt;
    bool m_scanned = false;
};

} // namespace corvel
