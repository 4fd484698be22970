#pragma once

#include "backend/DateHelpers.h"
#include "core/UuidText.h"
#include "hanil/HanilRepository.h"

#include <QCoroSignal>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <exception>
#include <functional>

namespace corvel::test {

// A hanil repository in memory: canned answers, a log of every call ("requestNow",
// "fetchDay 2024-03-05", "move <id> <project> <todo>"), failures by operation name, and a
// hold that keeps calls waiting until release() so a test can order the answers.
class FakeHanilRepository : public QObject, public HanilRepository {
    Q_OBJECT
public:
    QList<Hanil> hanils;
    QList<HanilMinuteRow> minutes;
    QHash<QString, HanilDay> days; // by day key
    QList<QDateTime> availableDays;
    QList<HanilSuggestion> suggestions;
    std::optional<HanilStatusResult> status;
    bool requestNowAnswer = true;
    std::optional<QUuid> actAnswer;

    QStringList calls;
    // Operation name → the failure it throws (after any hold).
    QHash<QString, std::function<void()>> failures;
    // Calls of these operations wait for release().
    QStringList held;
    // Calls that have not returned yet.
    int inFlight = 0;

    void release() { Q_EMIT released(); }
    void failWith(const QString& operation, std::function<void()> thrower) { failures.insert(operation, std::move(thrower)); }

    QCoro::Task<QList<Hanil>> fetchHanils(std::optional<HanilStatus> s = std::nullopt) override
    {
        const QString arguments = s ? toWire(*s) : QString();
        co_await enter(QStringLiteral("fetchHanils"), arguments);
        QList<Hanil> out;
        for (const Hanil& h : hanils)
            if (!s || h.status == *s) out << h;
        co_return out;
    }
    QCoro::Task<QList<HanilMinuteRow>> fetchMinutes(QDateTime from, QDateTime to) override
    {
        co_await enter(QStringLiteral("fetchMinutes"), key(from) + QLatin1Char(' ') + key(to));
        co_return QList<HanilMinuteRow>(minutes);
    }
    QCoro::Task<std::optional<HanilDay>> fetchDay(QDateTime day) override
    {
        const QString k = key(day);
        co_await enter(QStringLiteral("fetchDay"), k);
        if (!days.contains(k)) co_return std::nullopt;
        co_return std::optional<HanilDay>(days.value(k));
    }
    QCoro::Task<QList<QDateTime>> fetchAvailableDays(int limit) override
    {
        co_await enter(QStringLiteral("fetchAvailableDays"), QString::number(limit));
        co_return availableDays.mid(qMax<qsizetype>(0, availableDays.size() - limit));
    }
    QCoro::Task<QList<HanilSuggestion>> fetchOpenSuggestions(std::optional<HanilSuggestionKind> kind = std::nullopt) override
    {
        const QString arguments = kind ? toWire(*kind) : QString();
        co_await enter(QStringLiteral("fetchOpenSuggestions"), arguments);
        co_return QList<HanilSuggestion>(suggestions);
    }
    QCoro::Task<QList<Hanil>> fetchHanils(QList<QUuid> ids) override
    {
        co_await enter(QStringLiteral("fetchHanilsByIds"), QString::number(ids.size()));
        QList<Hanil> out;
        for (const Hanil& h : hanils)
            if (ids.contains(h.id)) out << h;
        co_return out;
    }
    QCoro::Task<void> rename(QUuid id, QString name) override
    {
        co_await enter(QStringLiteral("rename"), text(id) + QLatin1Char(' ') + name);
    }
    QCoro::Task<void> move(QUuid id, std::optional<QUuid> projectId, std::optional<QUuid> todoId) override
    {
        const QString arguments = text(id) + QLatin1Char(' ') + (projectId ? text(*projectId) : QStringLiteral("-"))
                                  + QLatin1Char(' ') + (todoId ? text(*todoId) : QStringLiteral("-"));
        co_await enter(QStringLiteral("move"), arguments);
    }
    QCoro::Task<void> setStatus(QUuid id, HanilStatus s) override
    {
        co_await enter(QStringLiteral("setStatus"), text(id) + QLatin1Char(' ') + toWire(s));
    }
    QCoro::Task<std::optional<QUuid>> actOnSuggestion(QUuid id, HanilSuggestionStatus action,
                                                      std::optional<QString> title = std::nullopt) override
    {
        // Built before the await: GCC 12 reads a conditional's temporaries inside a co_await
        // expression uninitialised, which garbled this log line now and then.
        const QString arguments = text(id) + QLatin1Char(' ') + toWire(action) + (title ? QLatin1Char(' ') + *title : QString());
        co_await enter(QStringLiteral("actOnSuggestion"), arguments);
        co_return std::optional<QUuid>(actAnswer);
    }
    QCoro::Task<bool> requestNow() override
    {
        co_await enter(QStringLiteral("requestNow"), QString());
        co_return bool(requestNowAnswer);
    }
    QCoro::Task<std::optional<HanilStatusResult>> fetchStatus() override
    {
        co_await enter(QStringLiteral("fetchStatus"), QString());
        co_return std::optional<HanilStatusResult>(status);
    }

    // How many calls of the operation were made.
    int count(const QString& operation) const
    {
        int n = 0;
        for (const QString& c : calls)
            if (c == operation || c.startsWith(operation + QLatin1Char(' '))) ++n;
        return n;
    }

Q_SIGNALS:
    void released();

private:
    static QString key(const QDateTime& day) { return kstDayKeyFormatter().format(day); }
    static QString text(const QUuid& id) { return canonicalUuidText(id); }

    QCoro::Task<void> enter(QString operation, QString arguments)
    {
        calls << (arguments.isEmpty() ? operation : operation + QLatin1Char(' ') + arguments);
        ++inFlight;
        if (held.contains(operation)) co_await qCoro(this, &FakeHanilRepository::released);
        --inFlight;
        if (const auto thrower = failures.value(operation)) thrower();
    }
};

} // namespace corvel::test
