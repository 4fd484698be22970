#include "widget/bridge/WidgetRequestJournal.h"

#include "backend/DateHelpers.h"
#include "core/Clock.h"
#include "core/SafeFile.h"
#include "core/UuidText.h"
#include "widget/exchange/WidgetFiles.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace corvel {

WidgetRequestJournal::WidgetRequestJournal(QString path, const Clock& clock)
    : m_path(std::move(path))
    , m_clock(clock)
{
}

void WidgetRequestJournal::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    if (m_path.isEmpty())
        return;
    QString problem;
    const auto bytes = WidgetFiles::readRegularFile(m_path, fileSizeLimit, &problem);
    if (!bytes) {
        if (!problem.isEmpty())
            qWarning("widget requests: the journal of carried-out requests is %s; starting afresh", qPrintable(problem));
        return;
    }
    const QJsonObject entries = QJsonDocument::fromJson(*bytes).object();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const auto id = parseUuidText(it.key());
        const auto at = it.value().isString() ? parseBackendTimestamp(it.value().toString()) : std::nullopt;
        if (id && at)
            m_carriedOut.insert(*id, *at);
    }
}

bool WidgetRequestJournal::contains(const QUuid& id)
{
    load();
    return m_carriedOut.contains(id);
}

bool WidgetRequestJournal::record(const QList<QUuid>& ids)
{
    load();
    const QDateTime now = m_clock.now();
    for (const QUuid& id : ids)
        m_carriedOut.insert(id, now);
    m_carriedOut.removeIf([&](const auto& entry) { return entry.value().secsTo(now) > keepSeconds; });
    if (m_carriedOut.size() > sizeLimit) {
        QList<QDateTime> times = m_carriedOut.values();
        std::sort(times.begin(), times.end());
        const QDateTime cut = times.at(times.size() - sizeLimit);
        m_carriedOut.removeIf([&](const auto& entry) { return entry.value() < cut; });
    }
    if (m_path.isEmpty())
        return true;

    QJsonObject entries;
    for (auto it = m_carriedOut.cbegin(); it != m_carriedOut.cend(); ++it)
        entries.insert(canonicalUuidText(it.key()), backendTimestampFormatter().format(it.value()));
    const SafeFileResult written = SafeFile::write(m_path, QJsonDocument(entries).toJson(QJsonDocument::Compact));
    if (!written.ok())
        qWarning("widget requests: the journal of carried-out requests was not written: %s", qPrintable(written.reason()));
    return written.ok();
}

} // namespace corvel
