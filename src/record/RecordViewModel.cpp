#include "record/RecordViewModel.h"

#include "backend/DateHelpers.h"
#include "core/Clock.h"
#include "core/Task.h"
#include "core/UuidText.h"
#include "hanil/HanilDuration.h"
#include "hanil/HanilRepository.h"
#include "projects/data/FocusProjectsRepository.h"
#include "record/DayFlowModel.h"
#include "record/FocusReportsRepository.h"
#include "record/data/KeyedVariantRows.h"
#include "record/ReportDetailModel.h"

#include <QHash>
#include <QQmlEngine>

#include <algorithm>
#include <cmath>
#include <exception>

namespace corvel {

namespace {

QDateTime kstStartOfDay(const QDateTime& at)
{
    return QDateTime(at.toTimeZone(kstTimeZone()).date(), QTime(0, 0), kstTimeZone());
}

} // namespace

namespace {

// The weekday of a chip, of its Korean day.
const DatePatternFormatter& chipWeekdayFormatter()
{
    static const DatePatternFormatter formatter = kstDateFormatter(QStringLiteral("ko_KR"), QStringLiteral("E"));
    return formatter;
}

QString recordDayKey(const QDateTime& instant) { return kstDayKeyFormatter().format(instant); }

// Awaits a task whose result no longer matters, so nothing is left running unobserved.
template <typename T>
QCoro::Task<void> drain(QCoro::Task<T>& task)
{
    try {
        co_await task;
    } catch (...) {
    }
}

} // namespace

RecordViewModel::RecordViewModel(std::shared_ptr<HanilRepository> hanilRepository,
                                 std::shared_ptr<FocusReportsRepository> reportsRepository,
                                 std::shared_ptr<FocusProjectsRepository> projectsRepository, Clock& clock,
                                 QObject* parent)
    : QObject(parent)
    , m_hanilRepository(std::move(hanilRepository))
    , m_reportsRepository(std::move(reportsRepository))
    , m_projectsRepository(std::move(projectsRepository))
    , m_clock(clock)
    , m_toast(clock)
    , m_dayFlow(new DayFlowModel(this))
    , m_dayChips(new KeyedVariantRows({ "key", "dayNumber", "weekday", "isToday", "isSelected" }, this))
    , m_allocation(new KeyedVariantRows({ "key", "projectName", "durationText", "fraction" }, this))
    , m_journal(new KeyedVariantRows({ "key", "isGroup", "label", "hanilId", "hourText", "name", "durationText" }, this))
    , m_projectChoices(new KeyedVariantRows({ "key", "name" }, this))
    , m_pageRows(new KeyedVariantRows(pageRoles(), this))
{
    connect(m_dayFlow, &DayFlowModel::rowsChanged, this, &RecordViewModel::publishPage);
}

RecordViewModel::~RecordViewModel() = default;

RecordViewModel::Content RecordViewModel::content() const
{
    const RecordData* data = m_state.value();
    if (!data) return NoContent;
    if (std::holds_alternative<HanilDay>(*data)) return HanilDayContent;
    if (std::holds_alternative<FocusReport>(*data)) return LegacyReportContent;
    return EmptyContent;
}

QString RecordViewModel::verdict() const
{
    const RecordData* data = m_state.value();
    const HanilDay* day = data ? std::get_if<HanilDay>(data) : nullptr;
    return day ? day->verdict.value_or(QString()) : QString();
}

QCoro::Task<void> RecordViewModel::load()
{
    QPointer<RecordViewModel> self(this);
    // The repositories outlive the page while their answers are under way.
    const std::shared_ptr<HanilRepository> hanilRepository = m_hanilRepository;
    const std::shared_ptr<FocusProjectsRepository> projectsRepository = m_projectsRepository;

    // All five start before the first answer is awaited, so their waits overlap.
    QCoro::Task<QList<QDateTime>> daysTask = hanilRepository->fetchAvailableDays(30);
    QCoro::Task<QList<FocusProject>> projectsTask = projectsRepository->fetchProjects();
    QCoro::Task<QList<Hanil>> hanilsTask = hanilRepository->fetchHanils(std::optional<HanilStatus>());
    QCoro::Task<std::optional<HanilStatusResult>> statusTask = hanilRepository->fetchStatus();
    QCoro::Task<bool> organisesTask = hanilRepository->organisesEpisodes();

    QList<QDateTime> days;
    QList<FocusProject> projects;
    QList<Hanil> hanils;
    std::optional<HanilStatusResult> status;
    int reached = 0;
    bool failed = false;
    try {
        days = co_await daysTask;
        reached = 1;
        projects = co_await projectsTask;
        reached = 2;
        hanils = co_await hanilsTask;
        reached = 3;
        status = co_await statusTask;
        reached = 4;
    } catch (...) {
        failed = true;
    }
    // Unknown counts as organising: the page then says only what it said before.
    bool organises = true;
    try {
        organises = co_await organisesTask;
    } catch (...) {
    }
    if (failed) {
        if (reached < 1) co_await drain(projectsTask);
        if (reached < 2) co_await drain(hanilsTask);
        if (reached < 3) co_await drain(statusTask);
        if (self) applyFailure();
        co_return;
    }
    if (!self) co_return;

    if (!organises && m_recorded) {
        // The days this computer recorded in the same window of days, beside any the backend has.
        const QDateTime since = kstStartOfDay(m_clock.now()).addDays(-29);
        QList<QDateTime> recorded;
        try {
            for (const QDate& date : m_recorded.days(since))
                recorded.append(QDateTime(date, QTime(0, 0), kstTimeZone()));
        } catch (...) {
        }
        // Today is always there to pick: what the computer records goes into it.
        recorded.append(kstStartOfDay(m_clock.now()));
        for (const QDateTime& day : std::as_const(recorded))
            if (!days.contains(day)) days.append(day);
        std::sort(days.begin(), days.end());
    }
    m_availableDays = days;
    if (m_projects != projects) {
        m_projects = projects;
        QList<QVariantMap> choices;
        for (const FocusProject& p : m_projects)
            choices << QVariantMap { { "key", canonicalUuidText(p.id) }, { "name", p.name } };
        m_projectChoices->set(choices);
    }
    m_allHanil = hanils;
    if (m_pipelineStatus != status || m_organisesHere != organises) {
        m_pipelineStatus = status;
        m_organisesHere = organises;
        Q_EMIT pipelineStatusChanged();
    }
    if (!m_selectedDay) setSelectedDay(m_availableDays.isEmpty() ? m_clock.now() : m_availableDays.last());
    publishChips();
    co_await loadSelectedDay();
}

QCoro::Task<void> RecordViewModel::loadSelectedDay()
{
    if (!m_selectedDay) {
        ++m_dayLoadGeneration;
        setState(LoadState<RecordData>::loaded(Empty {}));
        co_return;
    }
    QPointer<RecordViewModel> self(this);
    const quint64 generation = ++m_dayLoadGeneration;
    const QDateTime day = *m_selectedDay;
    const std::shared_ptr<HanilRepository> hanilRepository = m_hanilRepository;
    const std::shared_ptr<FocusReportsRepository> reportsRepository = m_reportsRepository;

    std::optional<RecordData> data;
    bool recorded = false;
    try {
        std::optional<HanilDay> hanilDay = co_await hanilRepository->fetchDay(day);
        if (hanilDay) {
            data = RecordData(*hanilDay);
        } else if (self && !m_organisesHere && m_recorded) {
            const QList<ActivityBlock> blocks = m_recorded.blocks(day);
            const QDateTime start = kstStartOfDay(day);
            data = blocks.isEmpty() ? RecordData(Empty {}) : RecordData(recordedDay(start, blocks));
            recorded = !blocks.isEmpty();
        } else {
            const QList<FocusReport> reports = co_await reportsRepository->fetchReports();
            const QString key = recordDayKey(day);
            data = RecordData(Empty {});
            for (const FocusReport& report : reports) {
                if (report.type == ReportType::Daily && recordDayKey(report.periodStart) == key) {
                    data = RecordData(report);
                    break;
                }
            }
        }
    } catch (...) {
        data.reset();
    }
    // A page gone, or a newer day asked for meanwhile: this answer is no longer wanted.
    if (!self || generation != m_dayLoadGeneration) co_return;
    m_showsRecordedDay = recorded;
    if (data) setState(LoadState<RecordData>::loaded(*data));
    else applyFailure();
}

void RecordViewModel::select(const QDateTime& day)
{
    setSelectedDay(day);
    publishChips();
    spawn(loadSelectedDay());
}

QCoro::Task<void> RecordViewModel::requestNow()
{
    if (m_isRequestingNow) co_return;
    setIsRequestingNow(true);
    QPointer<RecordViewModel> self(this);
    const std::shared_ptr<HanilRepository> hanilRepository = m_hanilRepository;
    QString text;
    try {
        const bool accepted = co_await hanilRepository->requestNow();
        text = accepted ? requestStartedText : requestDeclinedText;
    } catch (...) {
        text = requestFailedText;
    }
    if (!self) co_return;
    m_toast.show(text);
    setIsRequestingNow(false);
}

QCoro::Task<void> RecordViewModel::moveHanil(QUuid id, std::optional<QUuid> projectId)
{
    QPointer<RecordViewModel> self(this);
    const std::shared_ptr<HanilRepository> hanilRepository = m_hanilRepository;
    bool moved = true;
    try {
        co_await hanilRepository->move(id, projectId, std::optional<QUuid>());
    } catch (...) {
        moved = false;
    }
    if (!self) co_return;
    if (!moved) {
        m_toast.show(moveFailedText);
        co_return;
    }
    m_toast.show(movedText);
    co_await loadSelectedDay();
}

QString RecordViewModel::hanilName(const std::optional<QString>& id) const
{
    const auto uuid = id ? parseUuidText(*id) : std::nullopt;
    if (!uuid) return {};
    for (const Hanil& h : m_allHanil)
        if (h.id == *uuid) return h.name;
    return {};
}

QString RecordViewModel::projectName(const std::optional<QString>& id) const
{
    static const QString other = QStringLiteral("기타");
    const auto uuid = id ? parseUuidText(*id) : std::nullopt;
    if (!uuid) return other;
    for (const FocusProject& p : m_projects)
        if (p.id == *uuid) return p.name;
    return other;
}

QList<RecordViewModel::JournalGroup> RecordViewModel::dayHanilEntries() const
{
    const RecordData* data = m_state.value();
    const HanilDay* day = data ? std::get_if<HanilDay>(data) : nullptr;
    if (!day) return {};

    QList<QUuid> order;
    QHash<QUuid, qint64> firstHour;
    QHash<QUuid, double> minutes;
    for (const HanilHourEntry& entry : day->hours) {
        if (!entry.top) continue;
        for (const HanilHourTop& top : *entry.top) {
            const auto id = top.hanilId ? parseUuidText(*top.hanilId) : std::nullopt;
            if (!id) continue;
            if (!firstHour.contains(*id)) {
                firstHour.insert(*id, entry.hour);
                order << *id;
            }
            minutes[*id] += top.minutes;
        }
    }

    QList<JournalGroup> groups;
    for (const JournalTimeGroup group : allJournalTimeGroups) {
        QList<JournalEntry> entries;
        for (const QUuid& id : order) {
            if (journalTimeGroup(firstHour.value(id)) != group) continue;
            const auto hanil = std::find_if(m_allHanil.cbegin(), m_allHanil.cend(), [&id](const Hanil& h) { return h.id == id; });
            if (hanil == m_allHanil.cend()) continue;
            entries << JournalEntry { *hanil, firstHour.value(id), minutes.value(id) };
        }
        // By first hour; ties by id, so the order is the same on every read.
        std::sort(entries.begin(), entries.end(), [](const JournalEntry& a, const JournalEntry& b) {
            if (a.firstHour != b.firstHour) return a.firstHour < b.firstHour;
            return canonicalUuidText(a.hanil.id) < canonicalUuidText(b.hanil.id);
        });
        if (!entries.isEmpty()) groups << JournalGroup { group, entries };
    }
    return groups;
}

std::optional<QString> RecordViewModel::pipelineNotice(const HanilStatusResult& status)
{
    if (!status.hasPipeline) return QStringLiteral("기록 정리가 아직 켜지지 않았어요");
    if (status.stalledReason && !status.stalledReason->isEmpty()) {
        if (*status.stalledReason == QStringLiteral("executor_reconciling"))
            return QStringLiteral("AI 요청이 중간에 끊겨서 기록 정리가 멈췄어요");
        if (*status.stalledReason == QStringLiteral("executor_offline"))
            return QStringLiteral("이 컴퓨터의 AI 연결이 꺼져 있어서 기록 정리가 멈췄어요. 설정에서 연결을 확인해 주세요");
        return QStringLiteral("기록 정리가 잠시 멈췄어요");
    }
    if (!status.migrateDone) return QStringLiteral("지난 기록을 옮기는 중이에요");
    return std::nullopt;
}

double RecordViewModel::barWidth(double fraction, double areaWidth)
{
    const double f = std::isfinite(fraction) ? fraction : 0.0;
    return std::max(areaWidth * f, 4.0);
}

void RecordViewModel::startLoad() { spawn(load()); }

void RecordViewModel::selectDay(const QString& key)
{
    if (const auto day = kstDayKeyFormatter().parse(key)) select(*day);
}

void RecordViewModel::startRequestNow() { spawn(requestNow()); }

void RecordViewModel::startMove(const QString& hanilId, const QString& projectId)
{
    const auto id = parseUuidText(hanilId);
    if (!id) return;
    spawn(moveHanil(*id, projectId.isEmpty() ? std::nullopt : parseUuidText(projectId)));
}

void RecordViewModel::setState(LoadState<RecordData> state)
{
    if (m_state == state) return;
    m_state = std::move(state);
    m_status.assign(m_state);

    const RecordData* data = m_state.value();
    const FocusReport* report = data ? std::get_if<FocusReport>(data) : nullptr;
    // A fresh detail model per report, so the view's own state starts afresh too.
    if (!report || !m_report || m_reportId != report->id) {
        if (m_report) m_report->deleteLater();
        m_report = nullptr;
        m_reportId = QUuid();
        if (report) {
            m_report = new ReportDetailModel(*report, this);
            m_reportId = report->id;
            QQmlEngine::setObjectOwnership(m_report, QQmlEngine::CppOwnership);
            connect(m_report, &ReportDetailModel::openChanged, this, &RecordViewModel::publishPage);
        }
    }
    if (const HanilDay* day = data ? std::get_if<HanilDay>(data) : nullptr) {
        m_holdPage = true;
        // A recorded day's lines are the applications, named where an episode's id would be.
        m_dayFlow->setDay(*day, [this](const QString& id) { return m_showsRecordedDay ? id : hanilName(id); });
        m_holdPage = false;
    }
    publishDayRows();
    Q_EMIT stateChanged();
}

void RecordViewModel::applyFailure()
{
    // Content once shown stays; only a page with nothing to show tells the user.
    if (m_state.isLoaded()) return;
    setState(LoadState<RecordData>::failed(loadFailedText));
}

void RecordViewModel::setSelectedDay(std::optional<QDateTime> day)
{
    if (m_selectedDay == day) return;
    m_selectedDay = std::move(day);
    Q_EMIT selectedDayChanged();
}

void RecordViewModel::setIsRequestingNow(bool value)
{
    if (m_isRequestingNow == value) return;
    m_isRequestingNow = value;
    Q_EMIT isRequestingNowChanged();
}

void RecordViewModel::publishChips()
{
    const QString today = recordDayKey(m_clock.now());
    const QString selected = m_selectedDay ? recordDayKey(*m_selectedDay) : QString();
    QList<QVariantMap> chips;
    for (const QDateTime& day : m_availableDays) {
        const QString key = recordDayKey(day);
        chips << QVariantMap { { "key", key },
                               { "dayNumber", day.toTimeZone(kstTimeZone()).date().day() },
                               { "weekday", chipWeekdayFormatter().format(day) },
                               { "isToday", key == today },
                               { "isSelected", key == selected } };
    }
    m_dayChips->set(chips);
}

void RecordViewModel::publishDayRows()
{
    const RecordData* data = m_state.value();
    const HanilDay* day = data ? std::get_if<HanilDay>(data) : nullptr;

    QList<QVariantMap> allocation;
    if (day) {
        double most = 1;
        if (!day->allocation.isEmpty()) {
            most = day->allocation.front().minutes;
            for (const HanilAllocationEntry& e : day->allocation)
                most = std::max(most, e.minutes);
        }
        for (qsizetype i = 0; i < day->allocation.size(); ++i) {
            const HanilAllocationEntry& e = day->allocation[i];
            const double fraction = e.minutes / std::max(most, 1.0);
            allocation << QVariantMap { { "key", QString::number(i) },
                                        { "projectName", projectName(e.projectId) },
                                        { "durationText", hanilDurationText(e.minutes) },
                                        { "fraction", std::isfinite(fraction) ? fraction : 0.0 } };
        }
    }
    m_allocation->set(allocation);

    QList<QVariantMap> journal;
    for (const JournalGroup& group : dayHanilEntries()) {
        const QString label = journalTimeGroupLabel(group.group);
        journal << QVariantMap { { "key", label }, { "isGroup", true }, { "label", label } };
        for (const JournalEntry& entry : group.entries) {
            const QString id = canonicalUuidText(entry.hanil.id);
            journal << QVariantMap { { "key", id },
                                     { "isGroup", false },
                                     { "hanilId", id },
                                     { "hourText", QString::number(entry.firstHour) + QStringLiteral("시") },
                                     { "name", entry.hanil.name },
                                     { "durationText", hanilDurationText(entry.minutes) } };
        }
    }
    m_journal->set(journal);
    publishPage();
}

void RecordViewModel::publishPage()
{
    if (m_holdPage) return;
    QList<QVariantMap> page;
    const auto part = [&page](const QString& kind) {
        page << QVariantMap { { QStringLiteral("key"), kind }, { QStringLiteral("rowKind"), kind } };
    };
    const auto rowOf = [](QVariantMap row, const QString& kind, const QString& prefix) {
        row.insert(QStringLiteral("key"), prefix + row.value(QStringLiteral("key")).toString());
        row.insert(QStringLiteral("rowKind"), kind);
        return row;
    };
    switch (content()) {
    case HanilDayContent: {
        // No verdict is promised where nothing organises the day.
        if (m_organisesHere || !verdict().isEmpty()) part(QStringLiteral("verdict"));
        part(QStringLiteral("flowHead"));
        // A flow row keeps its own key ("h9", "c1-6"), which no other row of the day takes.
        for (const QVariantMap& row : m_dayFlow->rows()->rows())
            page << rowOf(row, QStringLiteral("flow"), QString());
        // The journal's first entries sit beside the time per project, the rest below in rows of
        // their own. An entry is never shorter than a project's line, so one more entry than
        // there are projects keeps the journal the longer column.
        const QList<QVariantMap>& journal = m_journal->rows();
        const qsizetype beside = std::min(journal.size(), m_allocation->rows().size() + 1);
        QVariantList besideRows;
        for (qsizetype i = 0; i < beside; ++i) besideRows << journal[i];
        QVariantMap columns { { QStringLiteral("key"), QStringLiteral("columns") },
                              { QStringLiteral("rowKind"), QStringLiteral("columns") },
                              { QStringLiteral("beside"), besideRows } };
        page << columns;
        for (qsizetype i = beside; i < journal.size(); ++i)
            page << rowOf(journal[i], QStringLiteral("journal"), QStringLiteral("journal:"));
        part(QStringLiteral("dayEnd"));
        break;
    }
    case LegacyReportContent:
        // Keyed by the report, so another report's rows are made afresh.
        if (m_report) {
            const QString prefix = QStringLiteral("report:") + m_reportId.toString(QUuid::WithoutBraces) + QLatin1Char(':');
            for (const QVariantMap& row : m_report->pageRows()->rows())
                page << rowOf(row, row.value(QStringLiteral("rowKind")).toString(), prefix);
        }
        break;
    case EmptyContent: part(QStringLiteral("empty")); break;
    case NoContent: break;
    }
    m_pageRows->set(page);
}

QByteArrayList RecordViewModel::pageRoles()
{
    QByteArrayList roles = ReportDetailModel::pageRoles();
    for (const char* role : { "kind", "hour", "level", "isOpen", "events", "lines", "moreLines", "summary", "awayText",
                              "rangeText", "isGroup", "label", "hanilId", "hourText", "name", "durationText", "beside" })
        if (!roles.contains(role)) roles << QByteArray(role);
    return roles;
}

QString RecordViewModel::pipelineNoticeText() const
{
    if (!m_organisesHere) return noAIServiceText;
    return m_pipelineStatus ? pipelineNotice(*m_pipelineStatus).value_or(QString()) : QString();
}

} // namespace corvel
