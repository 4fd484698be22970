#include "projects/PreviewHanilRepository.h"

namespace corvel {

QCoro::Task<QList<Hanil>> PreviewHanilRepository::fetchHanils(std::optional<HanilStatus>)
{
    co_return QList<Hanil>();
}

QCoro::Task<QList<HanilMinuteRow>> PreviewHanilRepository::fetchMinutes(QDateTime, QDateTime)
{
    co_return QList<HanilMinuteRow>();
}

QCoro::Task<std::optional<HanilDay>> PreviewHanilRepository::fetchDay(QDateTime)
{
    co_return std::optional<HanilDay>();
}

QCoro::Task<QList<QDateTime>> PreviewHanilRepository::fetchAvailableDays(int)
{
    co_return QList<QDateTime>();
}

QCoro::Task<QList<HanilSuggestion>> PreviewHanilRepository::fetchOpenSuggestions(std::optional<HanilSuggestionKind> kind)
{
    QList<HanilSuggestion> matching;
    for (const HanilSuggestion& suggestion : m_suggestions) {
        if (!kind || suggestion.kind == *kind)
            matching.append(suggestion);
    }
    co_return matching;
}

QCoro::Task<QList<Hanil>> PreviewHanilRepository::fetchHanils(QList<QUuid>)
{
    co_return QList<Hanil>();
}

QCoro::Task<void> PreviewHanilRepository::rename(QUuid, QString)
{
    co_return;
}

QCoro::Task<void> PreviewHanilRepository::move(QUuid, std::optional<QUuid>, std::optional<QUuid>)
{
    co_return;
}

QCoro::Task<void> PreviewHanilRepository::setStatus(QUuid, HanilStatus)
{
    co_return;
}

QCoro::Task<std::optional<QUuid>> PreviewHanilRepository::actOnSuggestion(QUuid id, HanilSuggestionStatus action,
                                                                         std::optional<QString>)
{
    m_suggestions.removeIf([&](const HanilSuggestion& suggestion) { return suggestion.id == id; });
    std::optional<QUuid> created;
    if (action == HanilSuggestionStatus::Added)
        created = QUuid::createUuid();
    co_return created;
}

QCoro::Task<bool> PreviewHanilRepository::requestNow()
{
    co_return true;
}

QCoro::Task<std::optional<HanilStatusResult>> PreviewHanilRepository::fetchStatus()
{
    co_return std::optional<HanilStatusResult>();
}

} // namespace corvel
