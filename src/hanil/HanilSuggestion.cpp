#include "hanil/HanilSuggestion.h"

#include "backend/DateHelpers.h"
#include "core/UuidText.h"
#include "hanil/HanilRows.h"

namespace corvel {

QString toWire(HanilSuggestionKind kind)
{
    switch (kind) {
    case HanilSuggestionKind::Todo: return QStringLiteral("todo");
    case HanilSuggestionKind::Project: return QStringLiteral("project");
    }
    return {};
}

std::optional<HanilSuggestionKind> hanilSuggestionKindFromWire(QStringView text)
{
    for (auto k : { HanilSuggestionKind::Todo, HanilSuggestionKind::Project })
        if (toWire(k) == text) return k;
    return std::nullopt;
}

QString toWire(HanilSuggestionStatus status)
{
    switch (status) {
    case HanilSuggestionStatus::Open: return QStringLiteral("open");
    case HanilSuggestionStatus::Added: return QStringLiteral("added");
    case HanilSuggestionStatus::Folded: return QStringLiteral("folded");
    case HanilSuggestionStatus::Rejected: return QStringLiteral("rejected");
    }
    return {};
}

std::optional<HanilSuggestionStatus> hanilSuggestionStatusFromWire(QStringView text)
{
    for (auto s : { HanilSuggestionStatus::Open, HanilSuggestionStatus::Added, HanilSuggestionStatus::Folded,
                    HanilSuggestionStatus::Rejected })
        if (toWire(s) == text) return s;
    return std::nullopt;
}

std::optional<HanilSuggestion> HanilSuggestion::fromRow(const HanilSuggestionRow& row)
{
    const auto id = parseUuidText(row.id);
    if (!id) return std::nullopt;
    HanilSuggestion s;
    s.id = *id;
    s.kind = row.kind == QLatin1String("project") ? HanilSuggestionKind::Project : HanilSuggestionKind::Todo;
    s.title = row.title;
    for (const QString& text : row.hanilIds.value_or(QStringList()))
        if (const auto hanilId = parseUuidText(text)) s.hanilIds << *hanilId;
    if (row.projectId) s.projectId = parseUuidText(*row.projectId);
    s.minutes = row.minutes;
    s.day = kstDayKeyFormatter().parse(row.day);
    s.status = hanilSuggestionStatusFromWire(row.status).value_or(HanilSuggestionStatus::Open);
    return s;
}

} // namespace corvel
