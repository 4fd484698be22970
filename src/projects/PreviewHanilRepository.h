#pragma once

#include "hanil/HanilRepository.h"

namespace corvel {

// Hanil data for previews and view tests: only suggestions, which acting on removes. It runs on
// the main thread like every repository, so its list needs no lock.
class PreviewHanilRepository final : public HanilRepository {
public:
    explicit PreviewHanilRepository(QList<HanilSuggestion> suggestions) : m_suggestions(std::move(suggestions)) {}

    const QList<HanilSuggestion>& suggestions() const { return m_suggestions; }

    QCoro::Task<QList<Hanil>> fetchHanils(std::optional<HanilStatus> status = std::nullopt) override;
    QCoro::Task<QList<HanilMinuteRow>> fetchMinutes(QDateTime from, QDateTime to) override;
    QCoro::Task<std::optional<HanilDay>> fetchDay(QDateTime day) override;
    QCoro::Task<QList<QDateTime>> fetchAvailableDays(int limit) override;
    // Every stored suggestion of the kind, whatever its status; all of them without a kind.
    QCoro::Task<QList<HanilSuggestion>> fetchOpenSuggestions(std::optional<HanilSuggestionKind> kind = std::nullopt) override;
    QCoro::Task<QList<Hanil>> fetchHanils(QList<QUuid> ids) override;
    QCoro::Task<void> rename(QUuid id, QString name) override;
    QCoro::Task<void> move(QUuid id, std::optional<QUuid> projectId, std::optional<QUuid> todoId) override;
    QCoro::Task<void> setStatus(QUuid id, HanilStatus status) override;
    // Removes the suggestion; a new id for "added", none otherwise.
    QCoro::Task<std::optional<QUuid>> actOnSuggestion(QUuid id, HanilSuggestionStatus action,
                                                      std::optional<QString> title = std::nullopt) override;
    QCoro::Task<bool> requestNow() override;
    QCoro::Task<std::optional<HanilStatusResult>> fetchStatus() override;

private:
    QList<HanilSuggestion> m_suggestions;
};

} // namespace corvel
