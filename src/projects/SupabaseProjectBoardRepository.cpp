#include "projects/SupabaseProjectBoardRepository.h"

#include "backend/BackendClient.h"
#include "backend/BackendError.h"
#include "backend/DateHelpers.h"
#include "backend/JsonRowReader.h"
#include "backend/PostgrestQuery.h"
#include "backend/SupabaseSync.h"
#include "backend/SyncError.h"
#include "core/Clock.h"
#include "core/UuidText.h"

#include <QJsonArray>

#include <cmath>
#include <limits>

namespace corvel {

namespace {

const QString kProjects = QStringLiteral("focus_projects");
const QString kDefaultBoardColor = QStringLiteral("#4E7CFF");
constexpr qsizetype kWorksPerProject = 8;

struct BoardProjectRow {
    QString id;
    QString name;
    std::optional<QString> color;
    std::optional<QString> goalId;
    std::optional<QString> status;
    std::optional<QString> createdAt;
    std::optional<QString> stage;
    std::optional<QString> priority;
    std::optional<qint64> sortOrder;
    std::optional<QString> revisitOn;
    std::optional<bool> tracked;
    std::optional<QString> kpiNote;
    std::optional<QString> memo;

    static std::optional<BoardProjectRow> fromJson(const QJsonObject& object)
    {
        JsonRowReader reader(object);
        BoardProjectRow row;
        row.id = reader.requiredText("id");
        row.name = reader.requiredText("name");
        row.color = reader.optionalText("color");
        row.goalId = reader.optionalText("goal_id");
        row.status = reader.optionalText("status");
        row.createdAt = reader.optionalText("created_at");
        row.stage = reader.optionalText("stage");
        row.priority = reader.optionalText("priority");
        row.sortOrder = reader.optionalInteger("sort_order");
        row.revisitOn = reader.optionalText("revisit_on");
        row.tracked = reader.optionalBool("tracked");
        row.kpiNote = reader.optionalText("kpi_note");
        row.memo = reader.optionalText("memo");
        if (!reader.ok())
            return std::nullopt;
        return row;
    }
};

std::optional<QDateTime> readDay(const std::optional<QString>& text)
{
    return text ? dayKeyFormatter().parse(*text) : std::nullopt;
}

// Halves away from zero; a value that is not finite or does not fit counts as 0.
qint64 roundedBoardMinutes(double minutes)
{
    if (!std::isfinite(minutes))
        return 0;
    const double rounded = std::round(minutes);
    if (rounded < -9.2e18 || rounded > 9.2e18)
        return 0;
    return std::llround(minutes);
}

ProjectStage stageOf(const BoardProjectRow& row)
{
    if (row.stage) {
        if (const auto stage = projectStageFromWire(*row.stage))
            return *stage;
    }
    return row.status == QStringLiteral("archived") ? ProjectStage::Drop : ProjectStage::Go;
}

ProjectPriority priorityOf(const BoardProjectRow& row)
{
    if (row.priority == QStringLiteral("focus"))
        return ProjectPriority::Focus;
    if (row.priority == QStringLiteral("later"))
        return ProjectPriority::Later;
    return ProjectPriority::Normal;
}

std::optional<BoardProject> makeBoardProject(const BoardProjectRow& row, const QHash<QUuid, QList<BoardWork>>& works,
                                             const QHash<QUuid, QList<qint64>>& weekMinutes)
{
    const std::optional<QUuid> id = parseUuidText(row.id);
    if (!id)
        return std::nullopt;
    BoardProject project;
    project.id = *id;
    project.name = row.name;
    project.colorHex = row.color.value_or(kDefaultBoardColor);
    project.goalId = parseOptionalUuidText(row.goalId);
    project.stage = stageOf(row);
    project.priority = priorityOf(row);
    project.sortOrder = row.sortOrder.value_or(0);
    project.revisitOn = readDay(row.revisitOn);
    project.tracked = row.tracked.value_or(true);
    project.kpiNote = row.kpiNote;
    project.memo = row.memo;
    project.createdAt = row.createdAt ? parseBackendTimestamp(*row.createdAt) : std::nullopt;
    project.weekMinutes = weekMinutes.value(*id, QList<qint64>{0, 0, 0, 0});
    project.recentWork = works.value(*id);
    if (!project.recentWork.isEmpty()) {
        project.lastActiveOn = project.recentWork.first().day;
        project.lastHanilName = project.recentWork.first().name;
    }
    return project;
}

QUuid signedInUser(SupabaseSync& sync)
{
    const std::optional<AuthUser> user = sync.client().currentUser();
    if (!user)
        throw SyncError::notSignedIn();
    return user->id;
}

} // namespace

PostgrestQuery SupabaseProjectBoardRepository::projectPatchRequest(BackendClient& client, const QUuid& projectId,
                                                                   const QJsonObject& body)
{
    PostgrestQuery query = client.from(kProjects);
    query.update(body).eq(QStringLiteral("id"), projectId);
    return query;
}

std::optional<QHash<QUuid, QList<qint64>>> SupabaseProjectBoardRepository::weekMinutesFromRows(const QJsonArray& rows)
{
    QHash<QUuid, QList<qint64>> map;
    for (const QJsonValue& value : rows) {
        if (!value.isObject())
            return std::nullopt;
        JsonRowReader reader(value.toObject());
        const std::optional<QString> projectId = reader.optionalText("project_id");
        const std::optional<qint64> weekIndex = reader.optionalInteger("week_index");
        const std::optional<qint64> minutes = reader.optionalInteger("minutes");
        if (!reader.ok())
            return std::nullopt;
        const std::optional<QUuid> id = parseOptionalUuidText(projectId);
        if (!id || !weekIndex || *weekIndex < 0 || *weekIndex > 3)
            continue;
        QList<qint64>& weeks = map[*id];
        if (weeks.isEmpty())
            weeks = {0, 0, 0, 0};
        weeks[*weekIndex] = minutes && *minutes >= 1 ? *minutes : 0;
    }
    return map;
}

std::optional<QHash<QUuid, QList<BoardWork>>> SupabaseProjectBoardRepository::recentWorkFromRows(const QJsonArray& rows)
{
    QHash<QUuid, QList<BoardWork>> map;
    for (const QJsonValue& value : rows) {
        if (!value.isObject())
            return std::nullopt;
        JsonRowReader reader(value.toObject());
        const std::optional<QString> id = reader.optionalText("id");
        const std::optional<QString> projectId = reader.optionalText("project_id");
        const std::optional<QString> name = reader.optionalText("name");
        const std::optional<QString> lastDay = reader.optionalText("last_day");
        const std::optional<QString> kind = reader.optionalText("kind");
        const std::optional<double> totalMinutes = reader.optionalDouble("total_minutes");
        if (!reader.ok())
            return std::nullopt;

        if (kind && *kind != QStringLiteral("work") && *kind != QStringLiteral("unclear"))
            continue;
        const std::optional<QUuid> project = parseOptionalUuidText(projectId);
        if (!project || !name || name->isEmpty())
            continue;
        const std::optional<QUuid> workId = parseOptionalUuidText(id);
        if (!workId)
            continue;
        QList<BoardWork>& works = map[*project];
        if (works.size() >= kWorksPerProject)
            continue;
        works.append(BoardWork{*workId, *name, readDay(lastDay), totalMinutes ? roundedBoardMinutes(*totalMinutes) : 0});
    }
    return map;
}

std::optional<ProjectReviewSettings> SupabaseProjectBoardRepository::reviewSettingsFromRows(const QJsonArray& rows)
{
    std::optional<QJsonObject> review;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!rows[i].isObject())
            return std::nullopt;
        JsonRowReader reader(rows[i].toObject());
        std::optional<QJsonObject> member = reader.optionalObject("project_review");
        if (!reader.ok())
            return std::nullopt;
        if (i == 0)
            review = std::move(member);
    }
    if (!review)
        return ProjectReviewSettings::defaults();

    JsonRowReader reader(*review);
    const std::optional<qint64> cadence = reader.optionalInteger("cadence_days");
    const std::optional<QString> next = reader.optionalText("next_review_on");
    const std::optional<qint64> skipped = reader.optionalInteger("skipped");
    if (!reader.ok())
        return std::nullopt;
    ProjectReviewSettings settings = ProjectReviewSettings::defaults();
    settings.cadenceDays = cadence.value_or(settings.cadenceDays);
    settings.nextReviewOn = readDay(next);
    settings.skipped = skipped.value_or(0);
    return settings;
}

QCoro::Task<QList<BoardProject>> SupabaseProjectBoardRepository::loadBoard()
{
    PostgrestQuery projectsQuery = m_sync.client().from(kProjects);
    projectsQuery.select(QStringLiteral("*"))
        .order(QStringLiteral("created_at"), PostgrestQuery::Order::Ascending, PostgrestQuery::Nulls::Last)
        .limit(300);
    const QJsonArray projectRows = co_await projectsQuery.rows();
    QList<BoardProjectRow> rows;
    rows.reserve(projectRows.size());
    for (const QJsonValue& value : projectRows) {
        std::optional<BoardProjectRow> row = value.isObject() ? BoardProjectRow::fromJson(value.toObject()) : std::nullopt;
        if (!row)
            throw DecodingError();
        rows.append(std::move(*row));
    }

    // Weekly totals and recent works only add detail: a failure of either leaves the defaults.
    QHash<QUuid, QList<qint64>> weekMinutes;
    try {
        const QJsonObject params{{QStringLiteral("p_weeks"), 4}};
        const PostgrestQuery call = PostgrestQuery::rpc(&m_sync.client(), QStringLiteral("project_week_minutes"), params);
        const QJsonArray answer = co_await call.rows();
        weekMinutes = weekMinutesFromRows(answer).value_or(QHash<QUuid, QList<qint64>>());
    } catch (const NetworkError& e) {
        // Ended because the app ends: this repository may be gone already.
        if (e.kind() == QNetworkReply::OperationCanceledError) throw;
    } catch (...) {
    }

    QHash<QUuid, QList<BoardWork>> works;
    try {
        PostgrestQuery hanilQuery = m_sync.client().from(QStringLiteral("hanil"));
        hanilQuery.select(QStringLiteral("*"))
            .order(QStringLiteral("last_day"), PostgrestQuery::Order::Descending, PostgrestQuery::Nulls::Last)
            .limit(1000);
        const QJsonArray answer = co_await hanilQuery.rows();
        works = recentWorkFromRows(answer).value_or(QHash<QUuid, QList<BoardWork>>());
    } catch (...) {
    }

    QList<BoardProject> board;
    board.reserve(rows.size());
    for (const BoardProjectRow& row : rows) {
        if (std::optional<BoardProject> project = makeBoardProject(row, works, weekMinutes))
            board.append(std::move(*project));
    }
    co_return board;
}

QCoro::Task<void> SupabaseProjectBoardRepository::updateProject(QUuid projectId, ProjectBoardPatch patch)
{
    if (patch.isEmpty())
        co_return;
    const PostgrestQuery query = projectPatchRequest(m_sync.client(), projectId, patch.toJson(m_clock.now()));
    co_await query.execute();
}

QCoro::Task<void> SupabaseProjectBoardRepository::reorder(QList<QUuid> projectIds)
{
    for (qsizetype i = 0; i < projectIds.size(); ++i) {
        const QJsonObject body{{QStringLiteral("sort_order"), qint64(i + 1)}};
        const PostgrestQuery query = projectPatchRequest(m_sync.client(), projectIds[i], body);
        co_await query.execute();
    }
}

QCoro::Task<std::optional<ProjectReviewSettings>> SupabaseProjectBoardRepository::loadReviewSettings()
{
    std::optional<ProjectReviewSettings> settings;
    try {
        PostgrestQuery query = m_sync.client().from(QStringLiteral("user_settings"));
        query.select(QStringLiteral("*")).limit(1);
        const QJsonArray rows = co_await query.rows();
        settings = reviewSettingsFromRows(rows);
    } catch (...) {
        // A failed read is told apart from stored defaults, so nobody saves defaults over it.
    }
    co_return settings;
}

QCoro::Task<void> SupabaseProjectBoardRepository::saveReviewSettings(ProjectReviewSettings settings)
{
    const QUuid user = signedInUser(m_sync);
    QJsonObject review{
        {QStringLiteral("cadence_days"), settings.cadenceDays},
        {QStringLiteral("skipped"), settings.skipped},
    };
    if (settings.nextReviewOn)
        review.insert(QStringLiteral("next_review_on"), kstDayKeyFormatter().format(*settings.nextReviewOn));
    const QJsonObject body{
        {QStringLiteral("user_id"), canonicalUuidText(user)},
        {QStringLiteral("project_review"), review},
    };
    PostgrestUpsertOptions options;
    options.onConflict = QStringLiteral("user_id");
    PostgrestQuery query = m_sync.client().from(QStringLiteral("user_settings"));
    query.upsert(body, options);
    co_await query.execute();
}

QCoro::Task<std::optional<QDateTime>> SupabaseProjectBoardRepository::recentReviewFinishedAt()
{
    std::optional<QDateTime> latest;
    try {
        PostgrestQuery query = m_sync.client().from(QStringLiteral("project_reviews"));
        query.select(QStringLiteral("*"))
            .order(QStringLiteral("finished_at"), PostgrestQuery::Order::Descending, PostgrestQuery::Nulls::Last)
            .limit(5);
        const QJsonArray rows = co_await query.rows();
        QList<QDateTime> finished;
        for (const QJsonValue& value : rows) {
            if (!value.isObject())
                throw DecodingError();
            JsonRowReader reader(value.toObject());
            const std::optional<QString> text = reader.optionalText("finished_at");
            if (!reader.ok())
                throw DecodingError();
            if (const std::optional<QDateTime> at = text ? parseBackendTimestamp(*text) : std::nullopt)
                finished.append(*at);
        }
        for (const QDateTime& at : finished) {
            if (!latest || at > *latest)
                latest = at;
        }
    } catch (...) {
        latest.reset();
    }
    co_return latest;
}

QCoro::Task<void> SupabaseProjectBoardRepository::insertReview(QDateTime startedAt, ProjectReviewSnapshot snapshot,
                                                               QList<QString> changes)
{
    const QUuid user = signedInUser(m_sync);
    const QJsonObject body{
        {QStringLiteral("user_id"), canonicalUuidText(user)},
        {QStringLiteral("started_at"), isoPlainFormatter().format(startedAt)},
        {QStringLiteral("finished_at"), isoPlainFormatter().format(m_clock.now())},
        {QStringLiteral("snapshot"), snapshot.toJson()},
        {QStringLiteral("changes"), QJsonArray::fromStringList(changes)},
    };
    PostgrestQuery query = m_sync.client().from(QStringLiteral("project_reviews"));
    query.insertOnce(QUuid::createUuid(), body);
    co_await query.created();
}

} // namespace corvel
