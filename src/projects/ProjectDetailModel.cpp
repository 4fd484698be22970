#include "projects/ProjectDetailModel.h"

#include "backend/DateHelpers.h"
#include "core/Clock.h"
#include "core/Task.h"
#include "core/UuidText.h"
#include "hanil/HanilDuration.h"
#include "hanil/HanilRepository.h"
#include "projects/ProjectBoardViewModel.h"
#include "projects/ProjectGoalTitles.h"
#include "projects/data/FocusProjectsRepository.h"
#include "ui/ColorText.h"

#include <QHash>
#include <QLocale>
#include <QSet>

namespace corvel {

ProjectDetailRows::ProjectDetailRows(QObject* parent)
    : KeyedRowsModel(parent)
{
    connect(this, &QAbstractItemModel::rowsInserted, this, &ProjectDetailRows::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &ProjectDetailRows::countChanged);
}

int ProjectDetailRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ProjectDetailRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows[index.row()];
    switch (role) {
    case TitleRole:
        return row.title;
    case DayLabelRole:
        return row.dayLabel;
    case TrailingRole:
        return row.trailing;
    default:
        return {};
    }
}

QHash<int, QByteArray> ProjectDetailRows::roleNames() const
{
    return {{TitleRole, "title"}, {DayLabelRole, "dayLabel"}, {TrailingRole, "trailing"}};
}

void ProjectDetailRows::setRows(const QList<Row>& rows)
{
    syncRows(m_rows, rows, [](const Row& row) { return row.key; });
}

ProjectDetailModel::ProjectDetailModel(QObject* parent)
    : QObject(parent)
    , m_workRows(this)
    , m_hanilRows(this)
    , m_ruleRows(this)
{
}

ProjectDetailModel::~ProjectDetailModel() = default;

void ProjectDetailModel::setBoard(ProjectBoardViewModel* board)
{
    if (m_board == board)
        return;
    disconnect(m_stateConnection);
    disconnect(m_goalsConnection);
    m_board = board;
    if (board) {
        m_stateConnection = connect(board, &ProjectBoardViewModel::stateChanged, this, [this] {
            followBoard();
            // Each finished board load (a save refreshes it) reads the rules again.
            if (m_board && m_board->state().value() && m_complete && m_projectId) spawn(loadRules());
        });
        m_goalsConnection = connect(board, &ProjectBoardViewModel::goalsChanged, this, &ProjectDetailModel::followBoard);
    }
    Q_EMIT boardChanged();
    followBoard();
    startLoad();
}

void ProjectDetailModel::setRecords(ProjectGoalTitles* records)
{
    if (m_records == records)
        return;
    disconnect(m_savedConnection);
    m_records = records;
    if (records) {
        m_savedConnection = connect(records, &ProjectGoalTitles::projectSaved, this, [this](QUuid id) {
            if (m_projectId == id) spawn(loadRules());
        });
    }
    Q_EMIT recordsChanged();
    startLoad();
}

void ProjectDetailModel::setProjectId(std::optional<QUuid> id)
{
    if (m_projectId == id)
        return;
    m_projectId = id;
    m_ruleRows.setRows({});
    if (m_hasReadRules) {
        m_hasReadRules = false;
        Q_EMIT rulesChanged();
    }
    Q_EMIT projectIdChanged();
    followBoard();
    startLoad();
}

QString ProjectDetailModel::projectIdText() const
{
    return m_projectId ? canonicalUuidText(*m_projectId) : QString();
}

void ProjectDetailModel::setProjectIdText(const QString& text)
{
    setProjectId(parseUuidText(text));
}

void ProjectDetailModel::componentComplete()
{
    m_complete = true;
    startLoad();
}

void ProjectDetailModel::startLoad()
{
    // In QML the board and the id arrive one by one: load once both are there.
    if (m_complete && m_board && m_projectId)
        spawn(loadHanil());
    if (m_complete && m_projectId && m_records)
        spawn(loadRules());
}

void ProjectDetailModel::followBoard()
{
    std::optional<BoardProject> project;
    if (m_board && m_projectId)
        project = m_board->loadedProject(*m_projectId);
    if (project != m_project) {
        m_project = project;
        QList<ProjectDetailRows::Row> rows;
        if (m_project) {
            const QDateTime now = m_board->clock().now();
            for (const BoardWork& work : m_project->recentWork) {
                rows.append({canonicalUuidText(work.id), work.name,
                             work.day ? storedDayLabel(*work.day, now) : QString(),
                             QString()});
            }
        }
        m_workRows.setRows(rows);
    }
    // Goal titles may change without the project changing.
    Q_EMIT projectChanged();
}

QString ProjectDetailModel::name() const
{
    return m_project ? m_project->name : QString();
}

QColor ProjectDetailModel::color() const
{
    return projectColor(m_project ? m_project->colorHex : QString());
}

QString ProjectDetailModel::priorityText() const
{
    return m_project ? priorityTitle(m_project->priority) : QString();
}

QString ProjectDetailModel::deadlineText() const
{
    if (!m_project || m_project->recentWork.isEmpty() || !m_project->recentWork.first().day)
        return QStringLiteral("기한 없음");
    return kstMonthDayFormatter().format(*m_project->recentWork.first().day);
}

QString ProjectDetailModel::goalText() const
{
    if (m_project && m_project->goalId && m_board) {
        for (const ProjectBoardViewModel::Goal& goal : m_board->goals()) {
            if (goal.id == *m_project->goalId)
                return goal.title;
        }
    }
    return QStringLiteral("없음");
}

QStringList ProjectDetailModel::tabTitles() const
{
    const qsizetype works = m_project ? m_project->recentWork.size() : 0;
    return {works > 0 ? QStringLiteral("할일 %1").arg(works) : QStringLiteral("할일"), QStringLiteral("한 일"),
            QStringLiteral("분류 규칙")};
}

void ProjectDetailModel::setSelectedTab(int tab)
{
    if (tab < TodosTab || tab > RulesTab || tab == m_selectedTab)
        return;
    m_selectedTab = tab;
    Q_EMIT selectedTabChanged();
}

QString ProjectDetailModel::hanilCaption() const
{
    if (m_hanilEntries.isEmpty())
        return {};
    return QStringLiteral("이번 주 ") + hanilDurationText(m_hanilWeekMinutes)
        + QStringLiteral(" · 컴퓨터가 기록한 것을 AI가 정리");
}

QCoro::Task<void> ProjectDetailModel::loadHanil()
{
    if (!m_board || !m_projectId)
        co_return;
    const std::shared_ptr<HanilRepository> repository = m_board->hanilRepository();
    if (!repository)
        co_return;

    // Only the newest load publishes: an older one answering late is dropped.
    const quint64 generation = ++m_loadGeneration;
    const QUuid projectId = *m_projectId;
    const LocalDay localDay = m_board->localDay();
    const QDateTime now = m_board->clock().now();
    const QDateTime today = localDay.startOfDay(now);
    const int weekday = now.toTimeZone(localDay.zone()).date().dayOfWeek();
    const int intoWeek = (weekday - int(QLocale().firstDayOfWeek()) + 7) % 7;
    const QDateTime weekStart = localDay.addDays(today, -intoWeek);
    const QDateTime weekEnd = localDay.addDays(weekStart, 7);
    if (!m_isLoadingHanil) {
        m_isLoadingHanil = true;
        Q_EMIT hanilChanged();
    }

    QPointer<ProjectDetailModel> self(this);
    QList<Hanil> hanils;
    QList<HanilMinuteRow> minuteRows;
    bool failed = false;
    try {
        const std::optional<HanilStatus> anyStatus;
        hanils = co_await repository->fetchHanils(anyStatus);
        if (self && generation == m_loadGeneration)
            minuteRows = co_await repository->fetchMinutes(weekStart, weekEnd);
    } catch (...) {
        failed = true;
    }
    if (!self || generation != m_loadGeneration)
        co_return;

    QList<ProjectHanilEntry> entries;
    if (!failed) {
        QList<Hanil> episodes;
        QSet<QUuid> episodeIds;
        for (const Hanil& hanil : hanils) {
            if (hanil.projectId == projectId) {
                episodes.append(hanil);
                episodeIds.insert(hanil.id);
            }
        }
        double total = 0;
        QHash<QString, double> byDay;
        for (const HanilMinuteRow& row : minuteRows) {
            const std::optional<QUuid> id = parseUuidText(row.hanilId);
            if (!id || !episodeIds.contains(*id))
                continue;
            total += row.minutes;
            byDay[row.day] += row.minutes;
        }
        m_hanilWeekMinutes = total;

        const DatePatternFormatter& dayKey = kstDayKeyFormatter();
        for (int back = 0; back < 7; ++back) {
            const QDateTime day = localDay.addDays(today, -back);
            const QString key = dayKey.format(day);
            const double minutes = byDay.value(key, 0);
            if (!(minutes > 0))
                continue;
            QStringList names;
            for (const Hanil& episode : std::as_const(episodes)) {
                if (names.size() == 3)
                    break;
                if (episode.lastDay
                    && (localDay.daysBetween(*episode.lastDay, day) == 0 || dayKey.format(*episode.lastDay) >= key))
                    names.append(episode.name);
            }
            entries.append({key, relativeDayLabel(day, now, localDay.zone()),
                            names.isEmpty() ? QStringLiteral("작업 기록") : names.join(QStringLiteral(", ")), minutes});
        }
    }
    m_hanilEntries = entries;
    QList<ProjectDetailRows::Row> rows;
    for (const ProjectHanilEntry& entry : std::as_const(entries))
        rows.append({entry.id, entry.summary, entry.dayLabel, hanilDurationText(entry.minutes)});
    m_hanilRows.setRows(rows);
    m_isLoadingHanil = false;
    Q_EMIT hanilChanged();
}

QString ProjectDetailModel::ruleFieldTitle(const QString& field)
{
    if (field == u"app") return QStringLiteral("앱 이름");
    if (field == u"title") return QStringLiteral("창 제목");
    if (field == u"url") return QStringLiteral("URL");
    return field;
}

QCoro::Task<void> ProjectDetailModel::loadRules()
{
    if (!m_records || !m_projectId)
        co_return;
    const std::shared_ptr<FocusProjectsRepository> repository = m_records->projectsRepository();
    if (!repository)
        co_return;
    const quint64 generation = ++m_rulesGeneration;
    const QUuid projectId = *m_projectId;
    QPointer<ProjectDetailModel> self(this);
    std::optional<QList<MappingRule>> rules;
    try {
        const QList<FocusProject> projects = co_await repository->fetchProjects();
        rules = QList<MappingRule>();
        for (const FocusProject& project : projects) {
            if (project.id == projectId)
                rules = project.mappingRules;
        }
    } catch (...) {
    }
    if (!self || generation != m_rulesGeneration || !rules)
        co_return;
    QList<ProjectDetailRows::Row> rows;
    QHash<QString, int> seen;
    for (const MappingRule& rule : std::as_const(*rules)) {
        // Rules get fresh ids at each read: a row is known by what it says.
        const QString said = rule.field + QLatin1Char('\n') + rule.pattern;
        rows.append({said + QLatin1Char('\n') + QString::number(seen[said]++), rule.pattern,
                     ruleFieldTitle(rule.field), QString()});
    }
    m_ruleRows.setRows(rows);
    if (!m_hasReadRules) {
        m_hasReadRules = true;
        Q_EMIT rulesChanged();
    }
}

void ProjectDetailModel::finish()
{
    if (m_board && m_projectId)
        spawn(m_board->setStage(ProjectStage::Drop, *m_projectId));
}

} // namespace corvel
