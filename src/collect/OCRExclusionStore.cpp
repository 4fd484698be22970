#include "collect/OCRExclusionStore.h"

#include "core/UserDefaults.h"
#include "platform/ocr/ScreenOCR.h"

#include <algorithm>

namespace corvel {

namespace {
void sortByCodePoint(QStringList& ids)
{
    std::sort(ids.begin(), ids.end(), [](const QString& a, const QString& b) { return QStringView(a).compare(b) < 0; });
}
} // namespace

OCRExclusionStore::OCRExclusionStore(UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_defaults(defaults)
{
    if (auto stored = m_defaults.textList(defaultsKey)) {
        sortByCodePoint(*stored);
        m_bundleIds = *stored;
    } else {
        m_bundleIds = defaultBundleIds();
        m_defaults.setTextList(defaultsKey, m_bundleIds);
    }
}

const QStringList& OCRExclusionStore::defaultBundleIds()
{
    static const QStringList ids = [] {
        const auto& set = ScreenOCR::alwaysExcludedBundleIds();
        QStringList list(set.begin(), set.end());
        sortByCodePoint(list);
        return list;
    }();
    return ids;
}

QSet<QString> OCRExclusionStore::excludedBundleIds(const UserDefaults& defaults)
{
    const QStringList user = defaults.textList(defaultsKey).value_or(defaultBundleIds());
    QSet<QString> ids(user.begin(), user.end());
    ids.unite(ScreenOCR::alwaysExcludedBundleIds());
    return ids;
}

void OCRExclusionStore::add(const QString& bundleId)
{
    const QString id = bundleId.trimmed();
    if (id.isEmpty() || m_bundleIds.contains(id)) return;
    QStringList next = m_bundleIds;
    next << id;
    sortByCodePoint(next);
    publishAndWrite(next);
}

void OCRExclusionStore::remove(const QString& bundleId)
{
    QStringList next = m_bundleIds;
    next.removeAll(bundleId);
    publishAndWrite(next);
}

void OCRExclusionStore::publishAndWrite(QStringList ids)
{
    m_bundleIds = std::move(ids);
    Q_EMIT bundleIdsChanged();
    m_defaults.setTextList(defaultsKey, m_bundleIds);
}

} // namespace corvel
