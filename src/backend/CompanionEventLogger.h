#pragma once

#include "backend/SupabaseSync.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>
#include <variant>

namespace corvel {

class UserDefaults;

// Where a companion reaction happened.
enum class CompanionSurface { MorningBriefing, GoalDeadlineConfirm };
QString toWire(CompanionSurface surface);
std::optional<CompanionSurface> companionSurfaceFromWire(QStringView text);

// What the user did.
enum class CompanionEventType { Shown, Seen, Accepted, Corrected, Dismissed, Ignored };
QString toWire(CompanionEventType type);
std::optional<CompanionEventType> companionEventTypeFromWire(QStringView text);

// One payload value: a text, a 64-bit integer or a flag; written as the bare JSON value.
struct CompanionEventValue {
    std::variant<QString, qint64, bool> value;

    CompanionEventValue(QString text) : value(std::move(text)) {}
    CompanionEventValue(const char* text) : value(QString::fromUtf8(text)) {}
    CompanionEventValue(qint64 number) : value(number) {}
    CompanionEventValue(int number) : value(qint64(number)) {}
    CompanionEventValue(bool flag) : value(flag) {}

    bool operator==(const CompanionEventValue&) const = default;
    QJsonValue toJson() const;
};

struct CompanionEvent {
    CompanionSurface surface = CompanionSurface::MorningBriefing;
    CompanionEventType eventType = CompanionEventType::Shown;
    std::optional<QString> targetKind; // "report", "goal"
    std::optional<QUuid> targetId;
    QMap<QString, CompanionEventValue> payload;

    bool operator==(const CompanionEvent&) const = default;
};

// Records the user's reactions to the companion features. Fire and forget: nothing fails,
// nothing is shown.
class CompanionEventLogger {
public:
    virtual ~CompanionEventLogger() = default;
    // One row when someone is signed in.
    virtual QCoro::Task<void> log(CompanionEvent event) = 0;
    // One row unless this machine or the table already knows the surface, type and target.
    virtual QCoro::Task<void> logOnce(CompanionEvent event) = 0;
};

class SupabaseCompanionEventLogger final : public CompanionEventLogger {
public:
    SupabaseCompanionEventLogger(SupabaseSync& sync, UserDefaults& defaults) : m_sync(sync), m_defaults(defaults) {}

    QCoro::Task<void> log(CompanionEvent event) override;
    QCoro::Task<void> logOnce(CompanionEvent event) override;

    // "focus.companionEvent.<surface>.<type>.<TARGET-ID>"; the event must have a target id.
    static QString onceKey(const CompanionEvent& event);
    // The inserted row for that user.
    static QJsonObject eventInsert(const CompanionEvent& event, const QUuid& userId);

private:
    // True only when the backend confirmed the insert.
    static QCoro::Task<bool> insert(QPointer<SupabaseSync> sync, CompanionEvent event);

    SupabaseSync& m_sync;
    UserDefaults& m_defaults;
};

} // namespace corvel
