#include "plan/PlanViewModel.h"

#include "ai/FocusAnalyzeClient.h"
#include "backend/DateHelpers.h"
#include "backend/FocusSessionState.h"
#include "core/UserDefaults.h"
#include "core/UuidText.h"
#include "todos/TodoListRepository.h"

namespace corvel {

namespace {

const QString dismissedPrefix = QStringLiteral("focus.briefingDismissed.");
const QString seenPrefix = QStringLiteral("focus.briefingSeen.");
const QString alreadyAdoptedText = QStringLiteral("이미 받은 계획이에요");

bool hasContent(const Briefing& briefing)
{
    return !briefing.content.opening.isEmpty() || !briefing.content.plan.isEmpty();
}

CompanionEvent briefingEvent(CompanionEventType type, const Briefing& briefing)
{
    CompanionEvent event;
    event.surface = CompanionSurface::MorningBriefing;
    event.eventType = type;
    event.targetKind = QStringLiteral("report");
    event.targetId = briefing.id;
    event.payload = PlanViewModel::briefingEventPayload(briefing);
    return event;
}

} // namespace

void PlanViewModel::setBriefingNotice(std::optional<QString> text)
{
    assign(m_briefingNotice, std::move(text), &PlanViewModel::briefingChanged);
}

void PlanViewModel::setIsAdopting(bool value)
{
    assign(m_isAdopting, value, &PlanViewModel::briefingChanged);
}

QMap<QString, CompanionEventValue> PlanViewModel::briefingEventPayload(const Briefing& briefing)
{
    QMap<QString, CompanionEventValue> payload;
    payload.insert(QStringLiteral("date"), briefing.date);
    payload.insert(QStringLiteral("plan_count"), int(briefing.content.plan.size()));
    payload.insert(QStringLiteral("platform"), QStringLiteral("mac"));
    return payload;
}

QCoro::Task<void> PlanViewModel::loadBriefing()
{
    if (!m_session.isSignedIn()) {
        setBriefing(std::nullopt);
        setBriefingNotice(std::nullopt);
        co_return;
    }
    QPointer<PlanViewModel> self(this);
    const QString day = kstDayKeyFormatter().format(m_now);
    m_observedDay = day;
    m_briefingDismissed = m_defaults.boolValue(dismissedPrefix + day).value_or(false);

    const auto nothing = [this] {
        setBriefing(std::nullopt);
        setBriefingNotice(std::nullopt);
        rebuildSections();
    };
    std::optional<Briefing> found;
    try {
        found = co_await m_briefingRepository.fetchBriefing(day);
    } catch (...) {
        if (!self) co_return;
        nothing();
        co_return;
    }
    if (!self) co_return;
    if (found) {
        co_await applyBriefing(*found);
        co_return;
    }
    if (m_briefingRequestedDays.contains(day)) {
        nothing();
        co_return;
    }
    // Entered before the request, so an overlapping load does not ask again.
    m_briefingRequestedDays.insert(day);
    setBriefingNotice(QStringLiteral("오늘 브리핑을 준비하고 있어요"));
    bool requested = true;
    try {
        const QString mode = QStringLiteral("briefing");
        co_await m_analyzeClient.requestAnalysis(mode);
    } catch (...) {
        requested = false;
    }
    if (!self) co_return;
    if (!requested) {
        nothing();
        co_return;
    }
    try {
        found = co_await m_briefingRepository.fetchBriefing(day);
    } catch (...) {
        found.reset();
    }
    if (!self) co_return;
    if (!found) {
        nothing();
        co_return;
    }
    co_await applyBriefing(*found);
}

QCoro::Task<void> PlanViewModel::applyBriefing(Briefing briefing)
{
    QPointer<PlanViewModel> self(this);
    setBriefing(briefing);
    setBriefingNotice(std::nullopt);
    rebuildSections();
    if (!hasContent(briefing)) co_return;

    CompanionEvent shown = briefingEvent(CompanionEventType::Shown, briefing);
    shown.payload.remove(QStringLiteral("platform"));
    co_await m_logger.logOnce(shown);
    if (!self || m_briefingDismissed) co_return;

    const QString seenKey = seenPrefix + canonicalUuidText(briefing.id);
    if (m_defaults.boolValue(seenKey).value_or(false)) co_return;
    m_defaults.setBool(seenKey, true);
    co_await m_logger.log(briefingEvent(CompanionEventType::Seen, briefing));
}

QCoro::Task<void> PlanViewModel::adoptBriefingPlan()
{
    const std::optional<Briefing> today = todaysBriefing();
    if (!today || m_isAdopting) co_return;
    QPointer<PlanViewModel> self(this);
    const Briefing briefing = *today;
    setIsAdopting(true);

    QSet<QString> localTitles;
    for (const Todo& todo : m_todos) localTitles.insert(todo.title.trimmed());
    QList<BriefingPlanItem> candidates;
    for (const BriefingPlanItem& item : briefing.content.plan.mid(0, 2))
        if (!localTitles.contains(item.title)) candidates.append(item);
    if (candidates.isEmpty()) {
        setToast(alreadyAdoptedText);
        setIsAdopting(false);
        co_return;
    }

    QStringList titles;
    for (const BriefingPlanItem& item : candidates) titles.append(item.title);
    QSet<QString> existing;
    try {
        existing = co_await m_repository.existingSuggestedTitles(titles);
    } catch (...) {
        existing.clear();
    }
    if (!self) co_return;

    int added = 0;
    std::exception_ptr failure;
    for (const BriefingPlanItem& item : candidates) {
        if (existing.contains(item.title)) continue;
        const std::optional<QUuid> goalId = briefing.content.goalId(item);
        std::optional<Todo> created;
        try {
            created = co_await m_repository.addSuggested(item.title, goalId);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) co_return;
        if (failure) break;
        upsertLocally(*created);
        ++added;
    }
    if (failure) reportWriteFailure(failure, std::nullopt, QStringLiteral("오늘 계획을 받지 못했어요. 잠시 후 다시 시도해 주세요."));
    if (added == 0) {
        if (!failure) setToast(alreadyAdoptedText);
        setIsAdopting(false);
        co_return;
    }
    co_await m_logger.log(briefingEvent(CompanionEventType::Accepted, briefing));
    if (!self) co_return;
    if (!failure) setToast(QStringLiteral("오늘 계획 ") + QString::number(added) + QStringLiteral("개를 받았어요"));
    setIsAdopting(false);
}

QCoro::Task<void> PlanViewModel::dismissBriefing()
{
    if (!m_briefing) co_return;
    const Briefing briefing = *m_briefing;
    m_briefingDismissed = true;
    m_defaults.setBool(dismissedPrefix + briefing.date, true);
    Q_EMIT briefingChanged();
    rebuildSections();
    co_await m_logger.log(briefingEvent(CompanionEventType::Dismissed, briefing));
}

std::optional<QString> PlanViewModel::goalTitle(const Todo& todo) const
{
    if (!todo.goalId) return std::nullopt;
    if (const auto it = m_goalTitles.constFind(*todo.goalId); it != m_goalTitles.constEnd()) return *it;
    if (!m_briefing) return std::nullopt;
    for (const PacingSnapshot& snapshot : m_briefing->content.snapshot) {
        const QUuid id(snapshot.goalId);
        if (!id.isNull() && id == *todo.goalId) return snapshot.title;
    }
    return std::nullopt;
}

} // namespace corvel
