#pragma once

#include "record/data/PacingSnapshot.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace corvel {

class SupabaseSync;

// One item the morning briefing suggests for the day. Keys snake_case, read leniently.
struct BriefingPlanItem {
    QString title; // trimmed
    QString why;
    std::optional<QString> goalTitle; // an empty text is none
    QString source = QStringLiteral("todo");
    std::optional<QString> reasonLine; // an empty text is none

    bool operator==(const BriefingPlanItem&) const = default;
    // None only when the value is no object.
    static std::optional<BriefingPlanItem> fromJson(const QJsonValue& value);
};

// The body of a morning briefing. A bad element of a list drops out; nothing else fails it.
struct BriefingContent {
    QString opening; // trimmed
    QList<BriefingPlanItem> plan; // items without a title left out
    bool fallback = false;
    QList<PacingSnapshot> snapshot;

    bool operator==(const BriefingContent&) const = default;
    static BriefingContent fromJson(const QJsonObject& content);

    // The goal of a plan item: the id of the first snapshot titled like its goal title.
    std::optional<QUuid> goalId(const BriefingPlanItem& item) const;
};

struct Briefing {
    QUuid id;
    QString date; // "yyyy-MM-dd", as stored
    BriefingContent content;

    bool operator==(const Briefing&) const = default;
};

class BriefingRepository {
public:
    virtual ~BriefingRepository() = default;
    // The newest morning briefing of the day; none when there is none or its id is no UUID.
    // The backend client's errors and decoding errors pass through.
    virtual QCoro::Task<std::optional<Briefing>> fetchBriefing(QString dayKey) = 0;
};

// Briefings are rows of "focus_reports" whose "report_type" is "briefing".
class SupabaseBriefingRepository final : public BriefingRepository {
public:
    explicit SupabaseBriefingRepository(SupabaseSync& sync) : m_sync(sync) {}

    QCoro::Task<std::optional<Briefing>> fetchBriefing(QString dayKey) override;

private:
    SupabaseSync& m_sync;
};

} // namespace corvel
