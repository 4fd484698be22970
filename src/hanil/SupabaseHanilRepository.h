#pragma once

#include "hanil/HanilRepository.h"

namespace corvel {

class SupabaseSync;

// The hanil tables and procedures of the backend, read through the one backend client.
// Keeps no state of its own; several may share one owner.
class SupabaseHanilRepository final : public HanilRepository {
public:
    explicit SupabaseHanilRepository(SupabaseSync& sync) : m_sync(sync) {}

    QCoro::Task<QList<Hanil>> fetchHanils(std::optional<HanilStatus> status = std::nullopt) override;
    QCoro::Task<QList<HanilMinuteRow>> fetchMinutes(QDateTime from, QDateTime to) override;
    QCoro::Task<std::optional<HanilDay>> fetchDay(QDateTime day) override;
    QCoro::Task<QList<QDateTime>> fetchAvailableDays(int limit) override;
    QCoro::Task<QList<HanilSuggestion>> fetchOpenSuggestions(
        std::optional<HanilSuggestionKind> kind = std::nullopt) override;
    QCoro::Task<QList<Hanil>> fetchHanils(QList<QUuid> ids) override;
    QCoro::Task<void> rename(QUuid id, QString name) override;
    QCoro::Task<void> move(QUuid id, std::optional<QUuid> projectId, std::optional<QUuid> todoId) override;
    QCoro::Task<void> setStatus(QUuid id, HanilStatus status) override;
    QCoro::Task<std::optional<QUuid>> actOnSuggestion(
        QUuid id, HanilSuggestionStatus action, std::optional<QString> title = std::nullopt) override;
    QCoro::Task<bool> requestNow() override;
    QCoro::Task<std::optional<HanilStatusResult>> fetchStatus() override;
    // Asks a backend on this machine for its AI service: one that has none answers 501. (The
    // demo's canned AI account says nothing of that; the proxy every AI request takes does.)
    QCoro::Task<bool> organisesEpisodes() override;

private:
    SupabaseSync& m_sync;
};

} // namespace corvel
