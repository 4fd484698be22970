#pragma once

#include "projects/ProjectBoardRepository.h"

#include <QJsonObject>

namespace corvel {

class BackendClient;
class Clock;
class PostgrestQuery;
class SupabaseSync;

// The board over "focus_projects", the weekly-minutes procedure and the hanil rows; the review
// settings in the user's "user_settings" row and finished reviews in "project_reviews".
class SupabaseProjectBoardRepository final : public ProjectBoardRepository {
public:
    SupabaseProjectBoardRepository(SupabaseSync& sync, Clock& clock) : m_sync(sync), m_clock(clock) {}

    // The one PATCH of a project's columns, filtered by its id; every partial project write
    // (board edits, a goal link from elsewhere) is sent through it.
    static PostgrestQuery projectPatchRequest(BackendClient& client, const QUuid& projectId,
                                              const QJsonObject& body);

    // Projects in creation order (at most 300) with their four weekly totals and up to eight
    // recent works each; only the projects read can fail it.
    QCoro::Task<QList<BoardProject>> loadBoard() override;
    QCoro::Task<void> updateProject(QUuid projectId, ProjectBoardPatch patch) override;
    // One write per id, in order; stops at the first failure.
    QCoro::Task<void> reorder(QList<QUuid> projectIds) override;
    QCoro::Task<std::optional<ProjectReviewSettings>> loadReviewSettings() override;
    // Fails with "로그인이 필요해요", sending nothing, when no one is signed in.
    QCoro::Task<void> saveReviewSettings(ProjectReviewSettings settings) override;
    // The latest of the five newest finish times; none when unreadable.
    QCoro::Task<std::optional<QDateTime>> recentReviewFinishedAt() override;
    // Fails with "로그인이 필요해요", sending nothing, when no one is signed in.
    QCoro::Task<void> insertReview(QDateTime startedAt, ProjectReviewSnapshot snapshot,
                                   QList<QString> changes) override;

    // Pure steps of the board load, public for their tests. Both read an answer strictly (a
    // member of the wrong type makes the whole answer none) and map it leniently.
    static std::optional<QHash<QUuid, QList<qint64>>> weekMinutesFromRows(const QJsonArray& rows);
    static std::optional<QHash<QUuid, QList<BoardWork>>> recentWorkFromRows(const QJsonArray& rows);
    // None when the answer cannot be read.
    static std::optional<ProjectReviewSettings> reviewSettingsFromRows(const QJsonArray& rows);

private:
    SupabaseSync& m_sync;
    Clock& m_clock;
};

} // namespace corvel
