#include "collect/DeviceOverlaps.h"

#include "core/TextOrder.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace corvel {

namespace {

using Interval = std::pair<double, double>;

QString deviceKey(const ActivityBlock& block)
{
    return block.deviceId && !block.deviceId->isEmpty() ? *block.deviceId : QStringLiteral("unlabeled");
}

double seconds(const QDateTime& time)
{
    return double(time.toMSecsSinceEpoch()) / 1000.0;
}

QDateTime instant(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000.0), Qt::UTC);
}

// The same id with byte 14 ^ 0xA5 and byte 15 ^ n: stable for one block and piece.
QUuid derivedId(const QUuid& id, int piece)
{
    QByteArray bytes = id.toRfc4122();
    bytes[14] = char(quint8(bytes[14]) ^ 0xA5);
    bytes[15] = char(quint8(bytes[15]) ^ quint8(piece & 0xFF));
    return QUuid::fromRfc4122(bytes);
}

// The devices that get a contested segment, in key order.
QStringList chosenDevices(const QStringList& keys, const QHash<QString, QList<qint64>>& minutesByDevice, double end)
{
    for (const QString& key : keys) {
        if (minutesByDevice.value(key).isEmpty())
            return keys;
    }
    const qint64 lastMinute = qint64(std::floor((end - 0.001) / 60.0));
    std::optional<qint64> latest;
    QStringList chosen;
    for (const QString& key : keys) {
        const QList<qint64>& minutes = minutesByDevice[key];
        const auto after = std::upper_bound(minutes.cbegin(), minutes.cend(), lastMinute);
        if (after == minutes.cbegin())
            continue;
        const qint64 found = *(after - 1);
        if (!latest || found > *latest) {
            latest = found;
            chosen = {key};
        } else if (found == *latest) {
            chosen << key;
        }
    }
    return chosen.isEmpty() ? keys : chosen;
}

} // namespace

QList<Interval> unionIntervals(const QList<Interval>& intervals)
{
    QList<Interval> sorted = intervals;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Interval& a, const Interval& b) { return a.first < b.first; });
    QList<Interval> merged;
    for (const Interval& interval : sorted) {
        if (!merged.isEmpty() && interval.first <= merged.last().second)
            merged.last().second = std::max(merged.last().second, interval.second);
        else
            merged.append(interval);
    }
    return merged;
}

QList<ActivityBlock> resolveDeviceOverlaps(const QList<ActivityBlock>& blocks)
{
    const qsizetype count = blocks.size();
    QStringList keys;
    QSet<QString> distinct;
    for (const ActivityBlock& block : blocks) {
        keys << deviceKey(block);
        distinct.insert(keys.last());
    }
    if (distinct.size() < 2)
        return blocks;

    QList<Interval> spans;
    QHash<QString, QList<qint64>> minutesByDevice;
    QList<double> points;
    for (qsizetype i = 0; i < count; ++i) {
        spans.append({seconds(blocks[i].startedAt), seconds(blocks[i].endedAt)});
        points << spans[i].first << spans[i].second;
        if (blocks[i].inputMinutes)
            minutesByDevice[keys[i]].append(*blocks[i].inputMinutes);
    }
    for (auto it = minutesByDevice.begin(); it != minutesByDevice.end(); ++it)
        std::sort(it->begin(), it->end());
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());

    QList<qsizetype> startOrder(count);
    for (qsizetype i = 0; i < count; ++i)
        startOrder[i] = i;
    std::stable_sort(startOrder.begin(), startOrder.end(),
                     [&](qsizetype a, qsizetype b) { return spans[a].first < spans[b].first; });

    QList<QList<Interval>> grants(count);
    QList<qsizetype> active;
    qsizetype next = 0;
    for (qsizetype p = 0; p + 1 < points.size(); ++p) {
        const double s = points[p];
        const double e = points[p + 1];
        while (next < count && spans[startOrder[next]].first <= s)
            active.append(startOrder[next++]);
        active.removeIf([&](qsizetype i) { return spans[i].second <= s; });

        QHash<QString, QList<qsizetype>> candidates;
        for (qsizetype i : active) {
            if (spans[i].first <= s && spans[i].second >= e)
                candidates[keys[i]].append(i);
        }
        if (candidates.isEmpty())
            continue;
        if (candidates.size() == 1) {
            for (qsizetype i : candidates.cbegin().value())
                grants[i].append({s, e});
            continue;
        }
        QStringList devices = candidates.keys();
        std::sort(devices.begin(), devices.end(),
                  [](const QString& a, const QString& b) { return compareCodePoints(a, b) < 0; });
        const QStringList chosen = chosenDevices(devices, minutesByDevice, e);
        const double width = (e - s) / double(chosen.size());
        for (qsizetype part = 0; part < chosen.size(); ++part) {
            const double from = s + double(part) * width;
            const double to = part + 1 == chosen.size() ? e : s + double(part + 1) * width;
            for (qsizetype i : candidates.value(chosen[part]))
                grants[i].append({from, to});
        }
    }

    QList<ActivityBlock> resolved;
    for (qsizetype i = 0; i < count; ++i) {
        const QList<Interval> pieces = unionIntervals(grants[i]);
        if (pieces.isEmpty())
            continue;
        if (pieces.size() == 1 && pieces.first() == spans[i]) {
            resolved.append(blocks[i]);
            continue;
        }
        int made = 0;
        for (const Interval& piece : pieces) {
            if (piece.second - piece.first < 1.0)
                continue;
            ActivityBlock copy = blocks[i];
            copy.id = made == 0 ? blocks[i].id : derivedId(blocks[i].id, made);
            copy.startedAt = instant(piece.first);
            copy.endedAt = instant(piece.second);
            resolved.append(std::move(copy));
            ++made;
        }
    }
    return resolved;
}

} // namespace corvel
