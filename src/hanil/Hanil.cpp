#include "hanil/Hanil.h"

#include "backend/DateHelpers.h"
#include "core/UuidText.h"
#include "hanil/HanilRows.h"

namespace corvel {

namespace {

std::optional<QDateTime> optionalDay(const std::optional<QString>& key)
{
    return key ? kstDayKeyFormatter().parse(*key) : std::nullopt;
}

// Lower-cased and composed, so that case and decomposed Hangul do not stop a match.
QString matchForm(const QString& text)
{
    return text.toLower().normalized(QString::NormalizationForm_C);
}

} // namespace

QString toWire(HanilKind kind)
{
    switch (kind) {
    case HanilKind::Work: return QStringLiteral("work");
    case HanilKind::Personal: return QStringLiteral("personal");
    case HanilKind::Break: return QStringLiteral("break");
    case HanilKind::Unclear: return QStringLiteral("unclear");
    }
    return {};
}

std::optional<HanilKind> hanilKindFromWire(QStringView text)
{
    for (auto k : { HanilKind::Work, HanilKind::Personal, HanilKind::Break, HanilKind::Unclear })
        if (toWire(k) == text) return k;
    return std::nullopt;
}

QString toWire(HanilStatus status)
{
    switch (status) {
    case HanilStatus::Active: return QStringLiteral("active");
    case HanilStatus::Done: return QStringLiteral("done");
    }
    return {};
}

std::optional<HanilStatus> hanilStatusFromWire(QStringView text)
{
    for (auto s : { HanilStatus::Active, HanilStatus::Done })
        if (toWire(s) == text) return s;
    return std::nullopt;
}

std::optional<Hanil> Hanil::fromRow(const HanilRow& row)
{
    const auto id = parseUuidText(row.id);
    if (!id) return std::nullopt;
    Hanil h;
    h.id = *id;
    h.name = row.name;
    if (row.summary) {
        const QString trimmed = row.summary->trimmed();
        if (!trimmed.isEmpty()) h.summary = trimmed;
    }
    h.kind = hanilKindFromWire(row.kind).value_or(HanilKind::Unclear);
    h.status = row.status == QLatin1String("done") ? HanilStatus::Done : HanilStatus::Active;
    h.projectId = parseOptionalUuidText(row.projectId);
    h.todoId = parseOptionalUuidText(row.todoId);
    h.category = row.category;
    h.firstDay = optionalDay(row.firstDay);
    h.lastDay = optionalDay(row.lastDay);
    h.totalMinutes = row.totalMinutes;
    h.cues = row.cues.value_or(QStringList());
    h.locked = row.locked.value_or(QStringList());
    return h;
}

std::optional<Hanil> bestMatchingHanil(const QStringList& texts, const QList<Hanil>& hanils)
{
    if (texts.isEmpty()) return std::nullopt;
    QStringList lowered;
    lowered.reserve(texts.size());
    for (const QString& t : texts) lowered << matchForm(t);

    const Hanil* best = nullptr;
    int bestScore = 0;
    for (const Hanil& hanil : hanils) {
        int score = 0;
        for (const QString& rawCue : hanil.cues) {
            const QString cue = matchForm(rawCue);
            if (cue.isEmpty()) continue;
            for (const QString& text : lowered) {
                // QString finds the empty string everywhere; here it matches nothing.
                if (text.isEmpty()) continue;
                if (text.contains(cue) || cue.contains(text)) ++score;
            }
        }
        if (score > bestScore) {
            best = &hanil;
            bestScore = score;
        }
    }
    if (!best) return std::nullopt;
    return *best;
}

} // namespace corvel
