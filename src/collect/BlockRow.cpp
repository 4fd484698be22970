#include "collect/BlockRow.h"

#include "core/UuidText.h"

#include <charconv>

namespace corvel {

namespace {

std::optional<QString> uuidText(const std::optional<QUuid>& id)
{
    return id ? std::optional(canonicalUuidText(*id)) : std::nullopt;
}

} // namespace

BlockRow::BlockRow(const ActivityBlock& block, const QDateTime& createdAt, std::optional<QDateTime> uploadedAt)
    : id(canonicalUuidText(block.id))
    , startedAt(block.startedAt)
    , endedAt(block.endedAt)
    , appName(block.appName)
    , windowTitle(block.windowTitle)
    , url(block.url)
    , ocrSummary(block.ocrSummary)
    , projectId(uuidText(block.projectId))
    , source(block.source)
    , createdAt(block.createdAt.value_or(createdAt))
    , uploadedAt(std::move(uploadedAt))
    , activitySummary(block.activitySummary)
    , activityConfidence(block.activityConfidence)
    , inferredProjectId(uuidText(block.inferredProjectId))
    , pinned(block.pinned)
    , workContext(block.workContext)
    , inputMinutes(block.inputMinutes ? std::optional(inputMinutesText(*block.inputMinutes)) : std::nullopt)
{
}

ActivityBlock BlockRow::activityBlock() const
{
    ActivityBlock block;
    block.id = parseUuidText(id).value_or(QUuid::createUuid());
    block.startedAt = startedAt;
    block.endedAt = endedAt;
    block.appName = appName;
    block.windowTitle = windowTitle;
    block.url = url;
    block.ocrSummary = ocrSummary;
    block.projectId = parseOptionalUuidText(projectId);
    block.source = source;
    block.createdAt = createdAt;
    block.activitySummary = activitySummary;
    block.activityConfidence = activityConfidence;
    block.inferredProjectId = parseOptionalUuidText(inferredProjectId);
    block.pinned = pinned;
    block.workContext = workContext;
    if (inputMinutes)
        block.inputMinutes = parseInputMinutes(*inputMinutes);
    return block;
}

QString inputMinutesText(const QList<qint64>& minutes)
{
    QString text;
    for (qsizetype i = 0; i < minutes.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += QString::number(minutes[i]);
    }
    return text;
}

QList<qint64> parseInputMinutes(QStringView text)
{
    QList<qint64> minutes;
    for (QStringView piece : text.split(u',', Qt::SkipEmptyParts)) {
        // An optional sign, then ASCII digits only; from_chars takes no "+" of its own.
        const QByteArray ascii = piece.toLatin1();
        const char* begin = ascii.constData();
        const char* end = begin + ascii.size();
        const bool plus = begin != end && *begin == '+';
        if (plus)
            ++begin;
        if (begin == end || (plus && *begin == '-'))
            continue;
        qint64 value = 0;
        const auto [stop, error] = std::from_chars(begin, end, value, 10);
        if (error != std::errc() || stop != end)
            continue;
        minutes.append(value);
    }
    return minutes;
}

} // namespace corvel
