#pragma once

#include "platform/InstalledAppsSource.h"
#include "projects/data/KeyedRowsModel.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>

namespace corvel {

class AppIdentityResolver;
class DesktopEntryIndex;
class OCRExclusionStore;

struct AppRow {
    QString bundleId;
    QString name;
    QString iconSource; // empty: no icon
    bool excluded = false;
    bool operator==(const AppRow&) const = default;
};

// Rows of applications for the exclusion tab (the user's list, the always-excluded ones, the
// picker's results), changed row by row.
class AppRowsModel : public KeyedRowsModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the exclusion section")
public:
    enum Role { BundleIdRole = Qt::UserRole + 1, NameRole, IconSourceRole, ExcludedRole };
    Q_ENUM(Role)

    using KeyedRowsModel::KeyedRowsModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<AppRow>& rows() const { return m_rows; }
    void assign(const QList<AppRow>& rows);

private:
    QList<AppRow> m_rows;
};

// An application's name when no desktop entry names it: the identifier's last part, capitalised
// when it is all small letters.
QString readableAppName(const QString& bundleId);

// The exclusion tab: the user's list with names and icons, the always-excluded applications in
// their shown order, and the picker over the installed applications with its search.
class OCRExclusionSectionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the settings page")

    Q_PROPERTY(corvel::AppRowsModel* userRows READ userRows CONSTANT)
    Q_PROPERTY(corvel::AppRowsModel* defaultRows READ defaultRows CONSTANT)
    Q_PROPERTY(corvel::AppRowsModel* pickerRows READ pickerRows CONSTANT)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool isPickingApp READ isPickingApp NOTIFY pickingChanged)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY pickingChanged)
    Q_PROPERTY(int defaultCount READ defaultCount CONSTANT)

public:
    OCRExclusionSectionModel(OCRExclusionStore& store, InstalledAppsSource& apps, DesktopEntryIndex& index,
                             QObject* parent = nullptr);
    ~OCRExclusionSectionModel() override;

    AppRowsModel* userRows() { return &m_userRows; }
    AppRowsModel* defaultRows() { return &m_defaultRows; }
    AppRowsModel* pickerRows() { return &m_pickerRows; }
    AppIdentityResolver& identity() { return *m_identity; }
    QString query() const { return m_query; }
    void setQuery(const QString& query);
    bool isPickingApp() const { return m_isPickingApp; }
    bool isScanning() const { return m_isScanning; }
    int defaultCount() const;
    const QList<InstalledApp>& installedApps() const { return m_installedApps; }

    // The picker's applications: all when the query is blank (line breaks count as text), else
    // those whose name holds the query as typed, ignoring case; in the scan's order.
    static QList<InstalledApp> filteredApps(const QList<InstalledApp>& apps, const QString& query);
    QList<InstalledApp> filteredApps() const { return filteredApps(m_installedApps, m_query); }
    // The always-excluded ids: those with a name first, each group by shown name (ignoring case).
    QStringList defaultOrder();

    // Scans off the GUI thread, then opens the picker; the last query stays.
    Q_INVOKABLE void openPicker();
    QCoro::Task<void> scanAndOpen();
    Q_INVOKABLE void closePicker();
    // Adds to the user's list and closes the picker.
    Q_INVOKABLE void add(const QString& bundleId);
    Q_INVOKABLE void remove(const QString& bundleId);

    // Names and icons come once the application index was read off the GUI thread; until then
    // rows show their ids.
    bool identitiesResolved() const { return m_identitiesResolved; }
    QCoro::Task<void> resolveIdentities();

    // Gives the section's resolver to the engine's icon provider.
    void attachTo(QQmlEngine& engine);

Q_SIGNALS:
    void queryChanged();
    void pickingChanged();

private:
    AppRow rowFor(const QString& bundleId, const QString& name);
    void syncUserRows();
    void syncPickerRows();
    void syncDefaultRows();

    OCRExclusionStore& m_store;
    InstalledAppsSource& m_apps;
    DesktopEntryIndex& m_index;
    AppIdentityResolver* m_identity;
    AppRowsModel m_userRows;
    AppRowsModel m_defaultRows;
    AppRowsModel m_pickerRows;
    QList<InstalledApp> m_installedApps;
    QString m_query;
    bool m_isPickingApp = false;
    bool m_isScanning = false;
    bool m_identitiesResolved = false;
};

} // namespace corvel
