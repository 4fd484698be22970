#pragma once

#include "hanil/Hanil.h"
#include "hanil/HanilDay.h"
#include "hanil/HanilMinuteRow.h"
#include "hanil/HanilStatusResult.h"
#include "hanil/HanilSuggestion.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace corvel {

// The server's hanil data and the actions on it. Episodes and suggestions change only through
// the server's procedures; nothing here writes a row. Every operation passes the backend's
// failure on unchanged. Days are Korean days.
class HanilRepository {
public:
    virtual ~HanilRepository() = default;

    // Episodes, most recent last day first, at most 500.
    virtual QCoro::Task<QList<Hanil>> fetchHanils(std::optional<HanilStatus> status = std::nullopt) = 0;
    // Minute rows from the first day up to, not including, the second.
    virtual QCoro::Task<QList<HanilMinuteRow>> fetchMinutes(QDateTime from, QDateTime to) = 0;
    // The signed-in user's picture of the Korean day holding `day`; fails without a session.
    virtual QCoro::Task<std::optional<HanilDay>> fetchDay(QDateTime day) = 0;
    // The most recent `limit` days that have a picture, each 00:00 in Korea, oldest first.
    virtual QCoro::Task<QList<QDateTime>> fetchAvailableDays(int limit) = 0;
    // At most 10 open suggestions, most recent day first.
    virtual QCoro::Task<QList<HanilSuggestion>> fetchOpenSuggestions(
        std::optional<HanilSuggestionKind> kind = std::nullopt) = 0;
    // The episodes with these ids; an empty list asks nothing.
    virtual QCoro::Task<QList<Hanil>> fetchHanils(QList<QUuid> ids) = 0;
    virtual QCoro::Task<void> rename(QUuid id, QString name) = 0;
    // Files the episode under a project and/or a to-do; neither leaves it unfiled.
    virtual QCoro::Task<void> move(QUuid id, std::optional<QUuid> projectId, std::optional<QUuid> todoId) = 0;
    virtual QCoro::Task<void> setStatus(QUuid id, HanilStatus status) = 0;
    // The id of what the action created, when the server names one.
    virtual QCoro::Task<std::optional<QUuid>> actOnSuggestion(
        QUuid id, HanilSuggestionStatus action, std::optional<QString> title = std::nullopt) = 0;
    // Asks the server to organise now: true when it accepted, false when it declined.
    virtual QCoro::Task<bool> requestNow() = 0;
    // None when the server has no status for the user.
    virtual QCoro::Task<std::optional<HanilStatusResult>> fetchStatus() = 0;
    // Whether the backend in use organises episodes at all. One without an AI service (the
    // project's local backend) never does; true wherever that cannot be told.
    virtual QCoro::Task<bool> organisesEpisodes() { co_return true; }
};

} // namespace corvel
