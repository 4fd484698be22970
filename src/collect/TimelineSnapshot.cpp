#include "collect/TimelineSnapshot.h"

#include "backend/ActivityBlock.h"

#include "collect/WindowTitleCleaner.h"
#include "core/TextOrder.h"
#include "core/UuidText.h"

#include <QHash>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace corvel {

namespace {

const QString pendingShareKey = QStringLiteral("pending");
const QString unclassifiedShareKey = QStringLiteral("unclassified");
constexpr qint64 rowJoinGapSeconds = 600;
constexpr qint64 shortRowSeconds = 119;

// Whole seconds, halves away from zero; nothing below one second counts.
qint64 roundedSeconds(const QDateTime& from, const QDateTime& to)
{
    const qint64 s = std::llround(double(from.msecsTo(to)) / 1000.0);
    return s < 1 ? 0 : s;
}

qint64 gapSeconds(const QDateTime& earlierEnd, const QDateTime& laterStart)
{
    return earlierEnd.msecsTo(laterStart);
}

bool startsWithinJoinGap(const QDateTime& end, const QDateTime& start)
{
    return gapSeconds(end, start) <= rowJoinGapSeconds * 1000;
}

void addCapped(QList<QString>& list, const std::optional<QString>& value, qsizetype cap)
{
    if (!value || list.contains(*value)) return;
    if (list.size() < cap) list.append(*value);
}

void addAllCapped(QList<QString>& list, const QList<QString>& values, qsizetype cap)
{
    for (const QString& v : values) addCapped(list, v, cap);
}

QList<TimelineRow> foldShortRows(const QList<TimelineRow>& rows)
{
    QList<TimelineRow> folded;
    for (const TimelineRow& row : rows) {
        if (row.seconds <= shortRowSeconds && !folded.isEmpty()) {
            TimelineRow& last = folded.last();
            last.endedAt = std::max(last.endedAt, row.endedAt);
            last.seconds += row.seconds;
            addAllCapped(last.appNames, row.appNames, 3);
            addAllCapped(last.titles, row.titles, 2);
            addAllCapped(last.domains, row.domains, 2);
        } else {
            folded.append(row);
        }
    }
    return folded;
}

QList<TimelineGroup> groupRows(const QList<TimelineRow>& rows)
{
    QList<TimelineGroup> groups;
    for (const TimelineRow& row : rows) {
        if (!groups.isEmpty()) {
            TimelineGroup& last = groups.last();
            if (last.projectId && last.projectId == row.projectId && last.projectName == row.projectName
                && startsWithinJoinGap(last.endedAt, row.startedAt)) {
                last.endedAt = std::max(last.endedAt, row.endedAt);
                last.seconds += row.seconds;
                last.rows.append(row);
                continue;
            }
        }
        groups.append(TimelineGroup{row.id, row.projectId, row.projectName, row.colorHex, row.startedAt,
                                    row.endedAt, row.seconds, {row}});
    }
    return groups;
}

QList<ProjectShare> makeShares(const QList<TimelineRow>& rows, qint64 totalSeconds)
{
    QList<ProjectShare> shares;
    QHash<QString, qsizetype> indexByKey;
    for (const TimelineRow& row : rows) {
        QString key;
        if (row.projectId) key = canonicalUuidText(*row.projectId);
        else if (row.projectName == pendingProjectName) key = pendingShareKey;
        else key = unclassifiedShareKey;
        auto found = indexByKey.constFind(key);
        if (found == indexByKey.constEnd()) {
            indexByKey.insert(key, shares.size());
            shares.append(ProjectShare{key, row.projectName, row.colorHex, row.seconds, 0});
        } else {
            ProjectShare& share = shares[*found];
            share.seconds += row.seconds;
            share.projectName = row.projectName;
            share.colorHex = row.colorHex;
        }
    }
    for (ProjectShare& share : shares)
        share.share = totalSeconds == 0 ? 0.0 : double(share.seconds) / double(totalSeconds);
    std::stable_sort(shares.begin(), shares.end(), [](const ProjectShare& a, const ProjectShare& b) {
        if (a.seconds != b.seconds) return a.seconds > b.seconds;
        return canonicalLess(a.projectName, b.projectName);
    });
    return shares;
}

} // namespace

std::optional<QString> timelineBlockLabel(const TimelineBlock& block)
{
    if (block.activitySummary) {
        const QString summary = block.activitySummary->trimmed();
        if (!summary.isEmpty()) return summary;
    }
    if (block.windowTitle) {
        const QString title = block.windowTitle->trimmed();
        if (!title.isEmpty() && title != block.appName) return cleanWindowTitles(title, block.appName);
    }
    return std::nullopt;
}

std::optional<QString> timelineBlockDomain(const TimelineBlock& block)
{
    if (!block.url) return std::nullopt;
    const QUrl url(*block.url, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    const QString normalisedHost = url.host();
    if (normalisedHost.isEmpty()) return std::nullopt;
    // The host as written: the "www." test is exact, and the parser lower-cases hosts.
    const qsizetype at = block.url->indexOf(normalisedHost, 0, Qt::CaseInsensitive);
    QString host = at >= 0 ? block.url->mid(at, normalisedHost.size()) : normalisedHost;
    if (host.startsWith(QStringLiteral("www."))) host = host.mid(4);
    return host;
}

const TimelineSnapshot& TimelineSnapshot::empty()
{
    static const TimelineSnapshot snapshot;
    return snapshot;
}

TimelineSnapshot TimelineSnapshot::build(const QList<TimelineBlock>& blocks, const QHash<QUuid, ProjectStyle>& projects)
{
    QList<TimelineBlock> kept;
    for (const TimelineBlock& block : blocks)
        if (block.appName != awayAppName) kept.append(block);
    if (kept.isEmpty()) return empty();
    std::stable_sort(kept.begin(), kept.end(),
                     [](const TimelineBlock& a, const TimelineBlock& b) { return a.startedAt < b.startedAt; });

    QList<TimelineRow> rows;
    for (const TimelineBlock& block : kept) {
        const TimelineBlockStyle style = timelineBlockStyle(block, projects);
        const std::optional<QString> label = timelineBlockLabel(block);
        const std::optional<QString> domain = timelineBlockDomain(block);
        const qint64 seconds = roundedSeconds(block.startedAt, block.endedAt);

        if (!rows.isEmpty()) {
            TimelineRow& last = rows.last();
            const std::optional<QString> lastTitle =
                last.titles.isEmpty() ? std::nullopt : std::optional<QString>(last.titles.first());
            if (last.projectId == block.projectId && last.projectName == style.projectName
                && lastTitle == label && startsWithinJoinGap(last.endedAt, block.startedAt)) {
                last.endedAt = block.endedAt;
                last.seconds += seconds;
                addCapped(last.appNames, block.appName, 3);
                addCapped(last.titles, label, 2);
                addCapped(last.domains, domain, 2);
                continue;
            }
        }
        TimelineRow row{block.id, block.startedAt, block.endedAt, block.projectId, style.projectName,
                        style.colorHex, {block.appName}, {}, {}, seconds};
        if (label) row.titles.append(*label);
        if (domain) row.domains.append(*domain);
        rows.append(row);
    }

    TimelineSnapshot snapshot;
    snapshot.rows = foldShortRows(rows);
    qint64 totalSeconds = 0;
    for (const TimelineRow& row : snapshot.rows) totalSeconds += row.seconds;
    snapshot.shares = makeShares(snapshot.rows, totalSeconds);
    snapshot.totalMinutes = std::llround(double(totalSeconds) / 60.0);
    snapshot.hours = HourlyUsage::build(blocks, projects, QTimeZone::systemTimeZone());
    snapshot.groups = groupRows(snapshot.rows);
    return snapshot;
}

} // namespace corvel
