#include "projects/review/ProjectSuggestion.h"

#include "backend/DateHelpers.h"
#include "core/UuidText.h"
#include "hanil/HanilDuration.h"
#include "core/KoreanParticles.h"
#include "projects/LocalDay.h"

#include <algorithm>

namespace corvel {

namespace {

using Kind = ProjectSuggestion::Kind;

bool isRestName(const QString& name)
{
    static const QString rest = QStringLiteral("휴식").normalized(QString::NormalizationForm_C);
    return name.normalized(QString::NormalizationForm_C).contains(rest);
}

qint64 fourWeekTotal(const BoardProject& project)
{
    qint64 total = 0;
    for (qint64 minutes : project.weekMinutes)
        total += minutes;
    return total;
}

QString num(qint64 value)
{
    return QString::number(value);
}

// The copula after a duration: "이에요"/"이었어요" after a final consonant, else "예요"/"였어요".
QString isText(const QString& word)
{
    return endsInFinalConsonant(word) ? QStringLiteral("이에요") : QStringLiteral("예요");
}

QString wasText(const QString& word)
{
    return endsInFinalConsonant(word) ? QStringLiteral("이었어요") : QStringLiteral("였어요");
}

ProjectSuggestion make(QString id, Kind kind, QList<BoardProject> projects, QString title, QString reason,
                       std::optional<QString> gain = std::nullopt)
{
    ProjectSuggestion s;
    s.id = std::move(id);
    s.kind = kind;
    s.projects = std::move(projects);
    s.title = std::move(title);
    s.reason = std::move(reason);
    s.gain = std::move(gain);
    return s;
}

const QString newProjectQuestion = QStringLiteral("새 프로젝트로 묶을까요?");

// The flow's name without a question its title may already end with ("X, 새 프로젝트로 묶을까요?"
// or "X를 새 프로젝트로 묶을까요?"): the question is asked once and never becomes the name.
QString flowName(const QString& title)
{
    QString name = title.trimmed();
    if (!name.endsWith(newProjectQuestion)) return name;
    name.chop(newProjectQuestion.size());
    name = name.trimmed();
    if (name.endsWith(u',')) {
        name.chop(1);
    } else if (name.size() > 1 && (name.endsWith(u'을') || name.endsWith(u'를'))
               && objectParticle(name.chopped(1)) == name.right(1)) {
        name.chop(1);
    }
    name = name.trimmed();
    return name.isEmpty() ? title.trimmed() : name;
}

} // namespace

QString toWire(ProjectSuggestion::Kind kind)
{
    switch (kind) {
    case Kind::LinkGoal:
        return QStringLiteral("linkGoal");
    case Kind::Lower:
        return QStringLiteral("lower");
    case Kind::Raise:
        return QStringLiteral("raise");
    case Kind::MakeTime:
        return QStringLiteral("makeTime");
    case Kind::Drop:
        return QStringLiteral("drop");
    case Kind::NextWork:
        return QStringLiteral("nextWork");
    case Kind::NewProject:
        return QStringLiteral("newProject");
    }
    return {};
}

std::optional<ProjectSuggestion::Kind> projectSuggestionKindFromWire(QStringView text)
{
    for (Kind kind : {Kind::LinkGoal, Kind::Lower, Kind::Raise, Kind::MakeTime, Kind::Drop, Kind::NextWork,
                      Kind::NewProject}) {
        if (text == toWire(kind))
            return kind;
    }
    return std::nullopt;
}

int ProjectSuggestion::idleDays(const BoardProject& project, const QDateTime& now, const QTimeZone& zone)
{
    if (!project.tracked || !project.lastActiveOn)
        return 0;
    return LocalDay(zone).daysBetween(*project.lastActiveOn, now);
}

QList<BoardProject> ProjectSuggestion::sortByIdleDays(QList<BoardProject> projects, const QDateTime& now,
                                                      const QTimeZone& zone)
{
    std::stable_sort(projects.begin(), projects.end(), [&](const BoardProject& a, const BoardProject& b) {
        return idleDays(a, now, zone) > idleDays(b, now, zone);
    });
    return projects;
}

QList<BoardProject> ProjectSuggestion::sortByFourWeekTotal(QList<BoardProject> projects)
{
    std::stable_sort(projects.begin(), projects.end(),
                     [](const BoardProject& a, const BoardProject& b) { return fourWeekTotal(a) > fourWeekTotal(b); });
    return projects;
}

bool ProjectSuggestion::appendIfRoom(const ProjectSuggestion& suggestion, QList<ProjectSuggestion>& list,
                                     QSet<QUuid>& used)
{
    if (list.size() >= 3)
        return false;
    for (const BoardProject& project : suggestion.projects) {
        if (used.contains(project.id))
            return false;
    }
    for (const BoardProject& project : suggestion.projects)
        used.insert(project.id);
    list.append(suggestion);
    return true;
}

QList<ProjectSuggestion> ProjectSuggestion::buildAll(const QList<BoardProject>& projects,
                                                     const QList<HanilSuggestion>& hanilSuggestions,
                                                     const QDateTime& now, const QTimeZone& zone)
{
    QList<ProjectSuggestion> result;
    QSet<QUuid> used;

    QList<BoardProject> pool;
    for (const BoardProject& project : projects) {
        if (project.stage == ProjectStage::Go && !isRestName(project.name))
            pool.append(project);
    }
    const qint64 n = pool.size();
    const auto idle = [&](const BoardProject& p) { return idleDays(p, now, zone); };
    const auto idleTracked = [&](const BoardProject& p, int atLeast) {
        return p.tracked && p.lastActiveOn && idle(p) >= atLeast;
    };

    // Drop.
    for (const BoardProject& project : sortByIdleDays(pool, now, zone)) {
        if (!idleTracked(project, 90))
            continue;
        appendIfRoom(make(QStringLiteral("drop:") + canonicalUuidText(project.id), Kind::Drop, {project},
                          project.name + QStringLiteral(", 접을까요?"),
                          num(idle(project) / 30) + QStringLiteral("달째 기록이 없어요."),
                          QStringLiteral("하는 중이 ") + num(n) + QStringLiteral("개에서 ") + num(n - 1)
                              + QStringLiteral("개로 줄어요.")),
                     result, used);
    }

    // Lower.
    QList<BoardProject> lowerCandidates;
    for (const BoardProject& project : pool) {
        if (project.priority != ProjectPriority::Later && idleTracked(project, 28))
            lowerCandidates.append(project);
    }
    lowerCandidates = sortByIdleDays(lowerCandidates, now, zone);
    if (lowerCandidates.size() >= 2 && result.size() <= 2) {
        const BoardProject& a = lowerCandidates[0];
        const BoardProject& b = lowerCandidates[1];
        const qint64 active = std::count_if(pool.cbegin(), pool.cend(), [](const BoardProject& p) {
            return p.priority == ProjectPriority::Focus || p.priority == ProjectPriority::Normal;
        });
        appendIfRoom(make(QStringLiteral("lower:") + canonicalUuidText(a.id) + canonicalUuidText(b.id), Kind::Lower,
                          {a, b}, a.name + QStringLiteral(" · ") + b.name + QStringLiteral(", 나중에로 내릴까요?"),
                          QStringLiteral("둘 다 한 달 넘게 기록이 없어요."),
                          QStringLiteral("집중과 보통에 ") + num(active - 2) + QStringLiteral("개만 남아요.")),
                     result, used);
    } else {
        for (const BoardProject& project : std::as_const(lowerCandidates)) {
            appendIfRoom(make(QStringLiteral("lower:") + canonicalUuidText(project.id), Kind::Lower, {project},
                              project.name + QStringLiteral(", 나중에로 내릴까요?"),
                              priorityTitle(project.priority) + QStringLiteral("인데 ") + num(idle(project))
                                  + QStringLiteral("일째 기록이 없어요.")),
                         result, used);
        }
    }

    // Raise.
    std::optional<qint64> threshold;
    for (const BoardProject& project : pool) {
        if (project.priority == ProjectPriority::Focus && project.tracked)
            threshold = std::min(threshold.value_or(fourWeekTotal(project)), fourWeekTotal(project));
    }
    if (threshold) {
        QList<BoardProject> raiseCandidates;
        for (const BoardProject& project : pool) {
            if (project.priority == ProjectPriority::Normal && project.tracked && fourWeekTotal(project) > *threshold)
                raiseCandidates.append(project);
        }
        for (const BoardProject& project : sortByFourWeekTotal(raiseCandidates)) {
            appendIfRoom(make(QStringLiteral("raise:") + canonicalUuidText(project.id), Kind::Raise, {project},
                              project.name + QStringLiteral(", 집중으로 올릴까요?"),
                              QStringLiteral("보통인데 4주 동안 ") + formatKoreanDuration(fourWeekTotal(project))
                                  + QStringLiteral("을 썼어요. 집중에 둔 것보다 많아요.")),
                         result, used);
        }
    }

    // Link a goal.
    QList<BoardProject> unlinked;
    for (const BoardProject& project : pool) {
        if (project.priority == ProjectPriority::Focus && !project.goalId)
            unlinked.append(project);
    }
    if (!unlinked.isEmpty()) {
        const QString title = unlinked.size() == 1
            ? unlinked[0].name + topicParticle(unlinked[0].name) + QStringLiteral(" 어떤 목표 때문에 하나요?")
            : QStringLiteral("집중 ") + num(unlinked.size()) + QStringLiteral("개가 아직 목표에 안 이어져 있어요");
        appendIfRoom(make(QStringLiteral("linkGoal"), Kind::LinkGoal, unlinked, title,
                          QStringLiteral("무엇 때문에 하는 일인지 정해두면 다음 점검부터 목표별로 시간이 보여요.")),
                     result, used);
    }

    // Make time.
    if (result.size() <= 2) {
        for (const BoardProject& project : pool) {
            if (project.priority != ProjectPriority::Focus || !project.tracked || project.weekMinutes.size() != 4)
                continue;
            const qint64 older = project.weekMinutes[0] + project.weekMinutes[1];
            const qint64 recent = project.weekMinutes[2] + project.weekMinutes[3];
            if (older <= 0 || 4 * recent >= older)
                continue;
            const QString recentText = formatKoreanDuration(recent);
            const QString olderText = formatKoreanDuration(older);
            appendIfRoom(make(QStringLiteral("makeTime:") + canonicalUuidText(project.id), Kind::MakeTime, {project},
                              project.name + QStringLiteral("에 시간을 잡아둘까요?"),
                              QStringLiteral("집중인데 최근 2주는 ") + recentText + isText(recentText)
                                  + QStringLiteral(". 그 앞 2주는 ") + olderText + wasText(olderText)
                                  + QStringLiteral(".")),
                         result, used);
        }
    }

    // New projects from recorded work.
    for (const HanilSuggestion& hanil : hanilSuggestions) {
        if (hanil.kind != HanilSuggestionKind::Project || hanil.status != HanilSuggestionStatus::Open)
            continue;
        // A value that cannot be counted reads as 0 minutes.
        const QString sentence = QStringLiteral("기록에서 ")
            + formatKoreanDuration(roundedMinutes(hanil.minutes).value_or(0))
            + QStringLiteral("짜리 흐름으로 보였어요.");
        const QString when = hanil.day ? storedDayLabel(*hanil.day, now) : QString();
        const QString name = flowName(hanil.title);
        ProjectSuggestion s = make(QStringLiteral("newProject:") + canonicalUuidText(hanil.id), Kind::NewProject, {},
                                   name + objectParticle(name) + QStringLiteral(" ") + newProjectQuestion,
                                   when.isEmpty() ? sentence : when + QStringLiteral(" ") + sentence);
        s.hanilSuggestionId = hanil.id;
        s.newProjectName = name;
        appendIfRoom(s, result, used);
    }
    return result;
}

} // namespace corvel
