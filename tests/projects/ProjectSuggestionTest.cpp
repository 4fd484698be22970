#include "BoardFixtures.h"
#include "ScopedTimeZone.h"

#include "backend/DateHelpers.h"
#include "core/KoreanParticles.h"
#include "core/UserDefaults.h"
#include "core/UuidText.h"
#include "projects/review/DeclinedSuggestions.h"
#include "projects/review/ProjectSuggestion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace corvel;
using namespace corvel::test;
using Kind = ProjectSuggestion::Kind;

namespace {

const QDateTime kNow(QDate(2025, 3, 14), QTime(12, 0), kLosAngeles);

// A tracked go project last active `idle` days ago (none: never), with these weekly minutes.
BoardProject suggestedProject(const QString& name, ProjectPriority priority, std::optional<int> idle,
                     QList<qint64> weeks = {0, 0, 0, 0})
{
    BoardProject p = boardProject(name, ProjectStage::Go, priority);
    p.goalId = QUuid::createUuid();
    if (idle)
        p.lastActiveOn = kNow.addDays(-*idle);
    p.weekMinutes = weeks;
    return p;
}

HanilSuggestion hanil(const QString& title, double minutes, std::optional<QDateTime> day = std::nullopt,
                      HanilSuggestionKind kind = HanilSuggestionKind::Project,
                      HanilSuggestionStatus status = HanilSuggestionStatus::Open)
{
    HanilSuggestion h;
    h.id = QUuid::createUuid();
    h.kind = kind;
    h.title = title;
    h.minutes = minutes;
    h.day = day;
    h.status = status;
    return h;
}

QList<ProjectSuggestion> build(const QList<BoardProject>& projects, const QList<HanilSuggestion>& hanils = {})
{
    return ProjectSuggestion::buildAll(projects, hanils, kNow, kLosAngeles);
}

QStringList summaries(const QList<ProjectSuggestion>& list)
{
    QStringList out;
    for (const ProjectSuggestion& s : list)
        out << toWire(s.kind) + " | " + s.title + " | " + s.reason + (s.gain ? " | " + *s.gain : QString());
    return out;
}

class SuggestionEngine : public ::testing::Test {
protected:
    ScopedTimeZone tz{"America/Los_Angeles"};
};

TEST_F(SuggestionEngine, WorkedExample)
{
    BoardProject app = suggestedProject("앱 리뉴얼", ProjectPriority::Focus, 0, {600, 540, 60, 30});
    BoardProject blog = suggestedProject("블로그", ProjectPriority::Normal, 95);
    BoardProject english = suggestedProject("영어 공부", ProjectPriority::Normal, 40);
    BoardProject side = suggestedProject("사이드 프로젝트", ProjectPriority::Normal, 0, {400, 400, 350, 350});
    BoardProject lunch = suggestedProject("점심 휴식", ProjectPriority::Focus, 0);
    lunch.goalId.reset();
    const QList<ProjectSuggestion> result = build({app, blog, english, side, lunch}, {hanil("독서 모임", 120)});
    EXPECT_EQ(summaries(result),
              (QStringList{"drop | 블로그, 접을까요? | 3달째 기록이 없어요. | 하는 중이 4개에서 3개로 줄어요.",
                           "raise | 사이드 프로젝트, 집중으로 올릴까요? | 보통인데 4주 동안 25시간을 썼어요. 집중에 둔 것보다 많아요.",
                           "makeTime | 앱 리뉴얼에 시간을 잡아둘까요? | 집중인데 최근 2주는 1시간 30분이에요. 그 앞 2주는 "
                           "19시간이었어요."}));
    ASSERT_EQ(result.size(), 3);
    EXPECT_EQ(result[0].id, "drop:" + canonicalUuidText(blog.id));
    EXPECT_EQ(result[1].id, "raise:" + canonicalUuidText(side.id));
    EXPECT_EQ(result[2].id, "makeTime:" + canonicalUuidText(app.id));
    EXPECT_EQ(result[0].projects, QList<BoardProject>{blog});
}

TEST_F(SuggestionEngine, IdleThresholds)
{
    struct Case {
        int idle;
        ProjectPriority priority;
        QStringList expected;
    };
    const QList<Case> cases{
        {89, ProjectPriority::Normal, {"lower | 일, 나중에로 내릴까요? | 보통인데 89일째 기록이 없어요."}},
        {90, ProjectPriority::Normal, {"drop | 일, 접을까요? | 3달째 기록이 없어요. | 하는 중이 1개에서 0개로 줄어요."}},
        {119, ProjectPriority::Later, {"drop | 일, 접을까요? | 3달째 기록이 없어요. | 하는 중이 1개에서 0개로 줄어요."}},
        {120, ProjectPriority::Later, {"drop | 일, 접을까요? | 4달째 기록이 없어요. | 하는 중이 1개에서 0개로 줄어요."}},
        {35, ProjectPriority::Focus, {"lower | 일, 나중에로 내릴까요? | 집중인데 35일째 기록이 없어요."}},
        {28, ProjectPriority::Normal, {"lower | 일, 나중에로 내릴까요? | 보통인데 28일째 기록이 없어요."}},
        {27, ProjectPriority::Normal, {}},
        {60, ProjectPriority::Later, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.idle);
        EXPECT_EQ(summaries(build({suggestedProject("일", c.priority, c.idle)})), c.expected);
    }
    // Untracked: idle counts as none, but the project is in the pool.
    BoardProject untracked = suggestedProject("쉼", ProjectPriority::Normal, 200);
    untracked.tracked = false;
    const QList<ProjectSuggestion> withUntracked = build({untracked, suggestedProject("일", ProjectPriority::Normal, 100)});
    ASSERT_EQ(withUntracked.size(), 1);
    EXPECT_EQ(*withUntracked[0].gain, QStringLiteral("하는 중이 2개에서 1개로 줄어요."));
}

TEST_F(SuggestionEngine, LowerPairs)
{
    BoardProject f1 = suggestedProject("가", ProjectPriority::Focus, 0);
    BoardProject f2 = suggestedProject("나", ProjectPriority::Focus, 1);
    BoardProject n1 = suggestedProject("다", ProjectPriority::Normal, 30);
    BoardProject n2 = suggestedProject("라", ProjectPriority::Normal, 50);
    BoardProject later = suggestedProject("마", ProjectPriority::Later, 60);
    const QList<ProjectSuggestion> pair = build({f1, f2, n1, n2, later});
    ASSERT_EQ(pair.size(), 1);
    EXPECT_EQ(summaries(pair), QStringList{"lower | 라 · 다, 나중에로 내릴까요? | 둘 다 한 달 넘게 기록이 없어요. | "
                                           "집중과 보통에 2개만 남아요."});
    EXPECT_EQ(pair[0].id, "lower:" + canonicalUuidText(n2.id) + canonicalUuidText(n1.id));

    // Three candidates: one pair of the two most idle, nothing for the third.
    BoardProject n3 = suggestedProject("바", ProjectPriority::Normal, 45);
    EXPECT_EQ(build({n1, n2, n3})[0].projects, (QList<BoardProject>{n2, n3}));
    EXPECT_EQ(build({n1, n2, n3}).size(), 1);

    // The pair is refused when a drop took one: no single suggestion follows.
    BoardProject idleFocus = suggestedProject("사", ProjectPriority::Focus, 100);
    BoardProject idleNormal = suggestedProject("아", ProjectPriority::Normal, 40);
    EXPECT_EQ(summaries(build({idleFocus, idleNormal})),
              QStringList{"drop | 사, 접을까요? | 3달째 기록이 없어요. | 하는 중이 2개에서 1개로 줄어요."});

    // (A, B), (B, A) and A alone are three suggestions.
    BoardProject a = suggestedProject("A", ProjectPriority::Normal, 40);
    BoardProject b = suggestedProject("B", ProjectPriority::Normal, 40);
    const QString ab = build({a, b})[0].id;
    const QString ba = build({b, a})[0].id;
    const QString aAlone = build({a})[0].id;
    EXPECT_NE(ab, ba);
    EXPECT_NE(ab, aAlone);
    EXPECT_EQ(aAlone, "lower:" + canonicalUuidText(a.id));
}

TEST_F(SuggestionEngine, Raise)
{
    BoardProject focus = suggestedProject("집중 일", ProjectPriority::Focus, 0, {100, 100, 100, 100});
    BoardProject equal = suggestedProject("같음", ProjectPriority::Normal, 0, {100, 100, 100, 100});
    BoardProject more = suggestedProject("많음", ProjectPriority::Normal, 0, {100, 100, 100, 101});
    BoardProject alsoMore = suggestedProject("또 많음", ProjectPriority::Normal, 0, {101, 100, 100, 100});
    const QList<ProjectSuggestion> result = build({focus, equal, more, alsoMore});
    QStringList titles;
    for (const ProjectSuggestion& s : result)
        titles << s.title;
    EXPECT_EQ(titles, (QStringList{"많음, 집중으로 올릴까요?", "또 많음, 집중으로 올릴까요?"}));
    EXPECT_EQ(result[0].reason, QStringLiteral("보통인데 4주 동안 6시간 41분을 썼어요. 집중에 둔 것보다 많아요."));

    // Without a tracked focus project nothing is raised.
    focus.tracked = false;
    EXPECT_TRUE(build({focus, more}).isEmpty() || build({focus, more})[0].kind != Kind::Raise);
    EXPECT_TRUE(build({more}).isEmpty());
}

TEST_F(SuggestionEngine, MakeTime)
{
    struct Case {
        const char* label;
        QList<qint64> weeks;
        bool qualifies;
    };
    const QList<Case> cases{
        {"three slots", {400, 400, 10}, false},
        {"five slots", {400, 400, 10, 10, 10}, false},
        {"older 0", {0, 0, 0, 0}, false},
        {"a quarter exactly", {200, 200, 50, 50}, false},
        {"one minute less", {200, 200, 50, 49}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QList<ProjectSuggestion> result = build({suggestedProject("글", ProjectPriority::Focus, 0, c.weeks)});
        EXPECT_EQ(!result.isEmpty() && result[0].kind == Kind::MakeTime, c.qualifies);
    }
    const QList<qint64> quiet{200, 200, 0, 0};
    // Three suggestions before the step: none. Two: only the first qualifying project.
    const QList<BoardProject> drops{suggestedProject("a", ProjectPriority::Normal, 100), suggestedProject("b", ProjectPriority::Normal, 100),
                                    suggestedProject("c", ProjectPriority::Normal, 100)};
    EXPECT_EQ(build(drops + QList<BoardProject>{suggestedProject("d", ProjectPriority::Focus, 0, quiet)}).last().kind,
              Kind::Drop);
    const QList<ProjectSuggestion> two = build(drops.mid(0, 2)
                                               + QList<BoardProject>{suggestedProject("첫째", ProjectPriority::Focus, 0, quiet),
                                                                     suggestedProject("둘째", ProjectPriority::Focus, 0, quiet)});
    ASSERT_EQ(two.size(), 3);
    EXPECT_EQ(two[2].title, QStringLiteral("첫째에 시간을 잡아둘까요?"));
}

TEST_F(SuggestionEngine, LinkGoalTitles)
{
    struct Case {
        QStringList names;
        QString title;
    };
    const QList<Case> cases{
        {{"독서"}, "독서는 어떤 목표 때문에 하나요?"},
        {{"공부방"}, "공부방은 어떤 목표 때문에 하나요?"},
        {{"Blog"}, "Blog는 어떤 목표 때문에 하나요?"},
        {{"2024"}, "2024는 어떤 목표 때문에 하나요?"},
        {{"가", "나", "다"}, "집중 3개가 아직 목표에 안 이어져 있어요"},
    };
    for (const Case& c : cases) {
        QList<BoardProject> projects;
        for (const QString& name : c.names) {
            BoardProject p = suggestedProject(name, ProjectPriority::Focus, std::nullopt);
            p.goalId.reset();
            projects << p;
        }
        const QList<ProjectSuggestion> result = build(projects);
        ASSERT_EQ(result.size(), 1);
        EXPECT_EQ(result[0].id, QStringLiteral("linkGoal"));
        EXPECT_EQ(result[0].title, c.title);
        EXPECT_EQ(result[0].projects.size(), c.names.size());
    }
    // Refused as a whole when one of them was lowered.
    BoardProject idle = suggestedProject("쉬는 중", ProjectPriority::Focus, 40);
    idle.goalId.reset();
    BoardProject fresh = suggestedProject("새것", ProjectPriority::Focus, std::nullopt);
    fresh.goalId.reset();
    EXPECT_EQ(summaries(build({idle, fresh})),
              QStringList{"lower | 쉬는 중, 나중에로 내릴까요? | 집중인데 40일째 기록이 없어요."});
}

TEST_F(SuggestionEngine, NewProjects)
{
    // Noon of the 14th in Los Angeles is 04:00 of the 15th in Korea: yesterday's Korean day key as a
    // row gives it is 00:00 of the 14th in Korea, still the 13th in Los Angeles.
    const QDateTime yesterday(QDate(2025, 3, 14), QTime(0, 0), kstTimeZone());
    const QList<HanilSuggestion> hanils{
        hanil("할일", 30, std::nullopt, HanilSuggestionKind::Todo),
        hanil("접힌 것", 30, std::nullopt, HanilSuggestionKind::Project, HanilSuggestionStatus::Folded),
        hanil("사진 편집", 89.5, yesterday),
        hanil("짧은 흐름", 0.4),
        hanil("셀 수 없음", std::numeric_limits<double>::quiet_NaN()),
        hanil("넷째", 10),
    };
    const QList<ProjectSuggestion> result = build({}, hanils);
    EXPECT_EQ(summaries(result),
              (QStringList{"newProject | 사진 편집을 새 프로젝트로 묶을까요? | 어제 기록에서 1시간 30분짜리 흐름으로 보였어요.",
                           "newProject | 짧은 흐름을 새 프로젝트로 묶을까요? | 기록에서 0분짜리 흐름으로 보였어요.",
                           "newProject | 셀 수 없음을 새 프로젝트로 묶을까요? | 기록에서 0분짜리 흐름으로 보였어요."}));
    EXPECT_EQ(result[0].newProjectName, QStringLiteral("사진 편집"));
    EXPECT_EQ(result[0].id, "newProject:" + canonicalUuidText(hanils[2].id));
    EXPECT_EQ(result[0].hanilSuggestionId, hanils[2].id);
    EXPECT_TRUE(result[0].projects.isEmpty());
    EXPECT_TRUE(build({}).isEmpty());
}

TEST_F(SuggestionEngine, NewProject_ATitleThatAlreadyAsksIsAskedOnceAndNamedWithoutTheQuestion)
{
    struct Case {
        QString title;
        QString name;
    };
    const Case cases[] = {
        {"디자인 리뉴얼, 새 프로젝트로 묶을까요?", "디자인 리뉴얼"},
        {"사진 편집을 새 프로젝트로 묶을까요?", "사진 편집"},
        {"블로그 글쓰기를 새 프로젝트로 묶을까요?", "블로그 글쓰기"},
        {" 새 프로젝트로 묶을까요?", "새 프로젝트로 묶을까요?"}, // nothing else to name it by
        {"을지로 답사", "을지로 답사"},
    };
    for (const Case& c : cases) {
        const QList<ProjectSuggestion> result = build({}, {hanil(c.title, 30)});
        ASSERT_EQ(result.size(), 1) << c.title.toStdString();
        EXPECT_EQ(result[0].newProjectName, c.name) << c.title.toStdString();
        EXPECT_EQ(result[0].title, c.name + objectParticle(c.name) + " 새 프로젝트로 묶을까요?") << c.title.toStdString();
    }
}

TEST_F(SuggestionEngine, RestAndParkedProjectsStayOut)
{
    // "휴식" spelled with decomposed jamo is the same word.
    const QString decomposed = QStringLiteral("점심 휴식").normalized(QString::NormalizationForm_D);
    ASSERT_NE(decomposed, QStringLiteral("점심 휴식"));
    BoardProject rest = suggestedProject(decomposed, ProjectPriority::Normal, 200);
    BoardProject held = suggestedProject("멈춘 일", ProjectPriority::Normal, 200);
    held.stage = ProjectStage::Hold;
    BoardProject dropped = suggestedProject("접은 일", ProjectPriority::Focus, 200);
    dropped.stage = ProjectStage::Drop;
    EXPECT_TRUE(build({rest, held, dropped}).isEmpty());
    const QList<ProjectSuggestion> one = build({rest, held, suggestedProject("일", ProjectPriority::Normal, 100)});
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(*one[0].gain, QStringLiteral("하는 중이 1개에서 0개로 줄어요."));
}

class DeclinedStore : public ::testing::Test {
protected:
    UserDefaults defaults;
    DeclinedSuggestions store{defaults};
    QDateTime now = QDateTime(QDate(2025, 3, 14), QTime(3, 0), Qt::UTC);
};

TEST_F(DeclinedStore, RecordHideAndExpire)
{
    store.record("drop:A", now.addDays(-5));
    store.record("drop:A", now);
    EXPECT_EQ(store.load(), (QHash<QString, QDateTime>{{"drop:A", now}}));

    store.record("old", now.addSecs(-(27 * 86400 + 23 * 3600)));
    store.record("edge", now.addSecs(-2'419'200));
    EXPECT_TRUE(store.hides("old", now));
    EXPECT_FALSE(store.hides("edge", now));
    EXPECT_FALSE(store.hides("never", now));

    // Recording prunes at 28 days, not a second before; a future entry stays and hides.
    defaults.setDictionary(DeclinedSuggestions::key, {{"gone", double(now.addSecs(-2'419'200).toSecsSinceEpoch())},
                                                      {"young", qint64(now.addSecs(-2'419'199).toSecsSinceEpoch())},
                                                      {"future", double(now.addDays(3).toSecsSinceEpoch()) + 0.5}});
    store.record("new", now);
    QStringList keys = store.load().keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"future", "new", "young"}));
    EXPECT_TRUE(store.hides("future", now.addDays(30)));
    EXPECT_FALSE(store.hides("future", now.addDays(31).addSecs(1)));
}

TEST_F(DeclinedStore, OneTextValueReadsAsEmpty_ThenReplaced)
{
    defaults.setDictionary(DeclinedSuggestions::key,
                           {{"a", double(now.toSecsSinceEpoch())}, {"b", QStringLiteral("yesterday")}});
    EXPECT_TRUE(store.load().isEmpty());
    EXPECT_FALSE(store.hides("a", now));
    store.record("c", now);
    EXPECT_EQ(store.load().keys(), QStringList{"c"});
    defaults.setText(DeclinedSuggestions::key, QStringLiteral("not a map"));
    EXPECT_TRUE(store.load().isEmpty());
}

} // namespace
