#include "settings/OCRExclusionSectionModel.h"

#include "core/Task.h"
#include "platform/DesktopEntryIndex.h"
#include "platform/ocr/ScreenOCR.h"
#include "settings/AppIdentityResolver.h"
#include "collect/OCRExclusionStore.h"

#include <QCollator>
#include <QHash>
#include <QSet>
#include <QCoroFuture>
#include <QtConcurrent>
#include <QPointer>

#include <algorithm>

namespace corvel {

int AppRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AppRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const AppRow& row = m_rows[index.row()];
    switch (role) {
    case BundleIdRole: return row.bundleId;
    case NameRole: return row.name;
    case IconSourceRole: return row.iconSource;
    case ExcludedRole: return row.excluded;
    default: return {};
    }
}

QHash<int, QByteArray> AppRowsModel::roleNames() const
{
    return {{BundleIdRole, "bundleId"}, {NameRole, "name"}, {IconSourceRole, "iconSource"}, {ExcludedRole, "excluded"}};
}

void AppRowsModel::assign(const QList<AppRow>& rows)
{
    syncRows(m_rows, rows, [](const AppRow& row) { return row.bundleId; });
}

OCRExclusionSectionModel::OCRExclusionSectionModel(OCRExclusionStore& store, InstalledAppsSource& apps,
                                                   DesktopEntryIndex& index, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_apps(apps)
    , m_index(index)
    , m_identity(new AppIdentityResolver(index, this))
{
    connect(&m_store, &OCRExclusionStore::bundleIdsChanged, this, [this] {
        syncUserRows();
        syncPickerRows();
    });
    syncUserRows();
    syncDefaultRows();
    spawn(resolveIdentities());
}

QCoro::Task<void> OCRExclusionSectionModel::resolveIdentities()
{
    QPointer<OCRExclusionSectionModel> self(this);
    DesktopEntryIndex* index = &m_index;
    // Reading every .desktop file is file work: the index is filled on a worker, after which
    // lookups only look at folder times.
    auto read = QtConcurrent::run([index] { index->entries(); });
    co_await read;
    if (!self) co_return;
    m_identitiesResolved = true;
    syncUserRows();
    syncDefaultRows();
    syncPickerRows();
}

void OCRExclusionSectionModel::syncDefaultRows()
{
    // One application known under two ids (its package's and its window class) is one row.
    QList<AppRow> defaults;
    QSet<QString> names;
    for (const QString& id : defaultOrder()) {
        AppRow row = rowFor(id, {});
        if (names.contains(row.name)) continue;
        names.insert(row.name);
        defaults.append(std::move(row));
    }
    m_defaultRows.assign(defaults);
}

OCRExclusionSectionModel::~OCRExclusionSectionModel() = default;

int OCRExclusionSectionModel::defaultCount() const
{
    return int(ScreenOCR::alwaysExcludedBundleIds().size());
}

void OCRExclusionSectionModel::setQuery(const QString& query)
{
    if (query == m_query) return;
    m_query = query;
    Q_EMIT queryChanged();
    syncPickerRows();
}

QList<InstalledApp> OCRExclusionSectionModel::filteredApps(const QList<InstalledApp>& apps, const QString& query)
{
    // Blanks and tabs around the query do not count; a line break does.
    QStringView rest(query);
    while (!rest.isEmpty() && rest.front().isSpace() && rest.front() != u'\n' && rest.front() != u'\r')
        rest = rest.mid(1);
    while (!rest.isEmpty() && rest.back().isSpace() && rest.back() != u'\n' && rest.back() != u'\r')
        rest.chop(1);
    if (rest.isEmpty()) return apps;
    QList<InstalledApp> found;
    for (const auto& app : apps)
        if (app.name.contains(query, Qt::CaseInsensitive)) found.append(app);
    return found;
}

QStringList OCRExclusionSectionModel::defaultOrder()
{
    struct Shown {
        QString id;
        std::optional<QString> name;
    };
    QList<Shown> shown;
    for (const QString& id : OCRExclusionStore::defaultBundleIds())
        shown.append({id, m_identitiesResolved ? m_identity->displayName(id) : std::nullopt});
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(shown.begin(), shown.end(), [&](const Shown& a, const Shown& b) {
        if (a.name.has_value() != b.name.has_value()) return a.name.has_value();
        return collator.compare(a.name.value_or(a.id), b.name.value_or(b.id)) < 0;
    });
    QStringList ids;
    for (const auto& s : shown) ids << s.id;
    return ids;
}

QString readableAppName(const QString& bundleId)
{
    // The always-excluded ones by the names their makers give them.
    static const QHash<QString, QString> known{
        {QStringLiteral("org.gnome.Settings"), QStringLiteral("GNOME 설정")},
        {QStringLiteral("systemsettings"), QStringLiteral("KDE 시스템 설정")},
        {QStringLiteral("org.gnome.seahorse.Application"), QStringLiteral("비밀번호와 키")},
        {QStringLiteral("org.kde.kwalletmanager5"), QStringLiteral("KWallet 관리자")},
        {QStringLiteral("1password"), QStringLiteral("1Password")},
        {QStringLiteral("com.onepassword.OnePassword"), QStringLiteral("1Password")},
        {QStringLiteral("bitwarden"), QStringLiteral("Bitwarden")},
        {QStringLiteral("com.bitwarden.desktop"), QStringLiteral("Bitwarden")},
        {QStringLiteral("enpass"), QStringLiteral("Enpass")},
        {QStringLiteral("org.keepassxc.KeePassXC"), QStringLiteral("KeePassXC")},
    };
    if (const auto it = known.constFind(bundleId); it != known.constEnd()) return *it;
    // "org.example.Notes" reads as "Notes", "com.example.notes.desktop" as "Notes"; a class with
    // a version in it ("Gimp-2.10") stays whole.
    static const QSet<QString> generic{QStringLiteral("desktop"), QStringLiteral("application"), QStringLiteral("app"),
                                       QStringLiteral("client")};
    QString name = bundleId;
    if (bundleId.count(u'.') >= 2) {
        QStringList parts = bundleId.split(u'.', Qt::SkipEmptyParts);
        while (parts.size() > 2 && generic.contains(parts.last().toLower())) parts.removeLast();
        if (!parts.isEmpty() && !parts.last().isEmpty() && parts.last().front().isLetter()) name = parts.last();
    }
    if (!name.isEmpty() && name == name.toLower()) name[0] = name[0].toUpper();
    return name;
}

AppRow OCRExclusionSectionModel::rowFor(const QString& bundleId, const QString& name)
{
    const bool excluded = m_store.bundleIds().contains(bundleId) || ScreenOCR::alwaysExcludedBundleIds().contains(bundleId);
    if (!m_identitiesResolved) return AppRow{bundleId, name.isEmpty() ? readableAppName(bundleId) : name, QString(), excluded};
    return AppRow{bundleId, name.isEmpty() ? m_identity->displayName(bundleId).value_or(readableAppName(bundleId)) : name,
                  m_identity->iconSource(bundleId), excluded};
}

void OCRExclusionSectionModel::syncUserRows()
{
    // The always-excluded ones are listed once, under the footnote: a remove control on them
    // would change nothing.
    QList<AppRow> rows;
    for (const QString& id : m_store.bundleIds())
        if (!ScreenOCR::alwaysExcludedBundleIds().contains(id)) rows.append(rowFor(id, {}));
    m_userRows.assign(rows);
}

void OCRExclusionSectionModel::syncPickerRows()
{
    QList<AppRow> rows;
    for (const auto& app : filteredApps()) rows.append(rowFor(app.bundleId, app.name));
    m_pickerRows.assign(rows);
}

void OCRExclusionSectionModel::openPicker()
{
    spawn(scanAndOpen());
}

QCoro::Task<void> OCRExclusionSectionModel::scanAndOpen()
{
    if (m_isScanning) co_return;
    m_isScanning = true;
    Q_EMIT pickingChanged();
    QPointer<OCRExclusionSectionModel> self(this);
    QList<InstalledApp> apps;
    try {
        apps = co_await m_apps.scan();
    } catch (...) {
        // A scan reports no errors; an unexpected one leaves the picker empty.
    }
    if (!self) co_return;
    m_installedApps = apps;
    syncPickerRows();
    m_isScanning = false;
    m_isPickingApp = true;
    Q_EMIT pickingChanged();
}

void OCRExclusionSectionModel::closePicker()
{
    if (!m_isPickingApp) return;
    m_isPickingApp = false;
    Q_EMIT pickingChanged();
}

void OCRExclusionSectionModel::add(const QString& bundleId)
{
    m_store.add(bundleId);
    closePicker();
}

void OCRExclusionSectionModel::remove(const QString& bundleId)
{
    m_store.remove(bundleId);
}

void OCRExclusionSectionModel::attachTo(QQmlEngine& engine)
{
    AppIconProvider::install(engine, m_identity);
}

} // namespace corvel
