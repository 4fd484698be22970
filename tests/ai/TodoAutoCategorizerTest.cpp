#include "ai/TodoAutoCategorizer.h"
#include "ai/TodoCategorySuggestionClient.h"
#include "backend/BackendError.h"
#include "core/UuidText.h"
#include "todos/Todo.h"

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::TodoAutoCategorizer;

namespace {

Todo todo(QString title, std::optional<QString> status = std::nullopt)
{
    Todo t;
    t.id = QUuid::createUuid();
    t.title = std::move(title);
    t.status = std::move(status);
    return t;
}

const QUuid sentA = QUuid::fromString(QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
const QUuid sentB = QUuid::fromString(QStringLiteral("7C9E6679-7425-40DE-944B-E07FC1F90AE7"));

} // namespace

TEST(TodoAutoCategorizer, Candidates_TakeOnlyOpenActiveUncategorisedUnsentTodos)
{
    QList<Todo> todos;
    todos << todo(QStringLiteral("absent status")) << todo(QStringLiteral("active"), QStringLiteral("active"))
          << todo(QStringLiteral("someday"), QStringLiteral("someday"))
          << todo(QStringLiteral("released"), QStringLiteral("released"))
          << todo(QStringLiteral("Active"), QStringLiteral("Active"));
    Todo done = todo(QStringLiteral("done"));
    done.isCompleted = true;
    Todo categorised = todo(QStringLiteral("categorised"));
    categorised.category = QStringLiteral("업무");
    Todo emptyCategory = todo(QStringLiteral("empty category"));
    emptyCategory.category = QString();
    Todo sent = todo(QStringLiteral("sent before"));
    Todo sentLower = todo(QStringLiteral("sent under a lower-case key"));
    todos << done << categorised << emptyCategory << sent << sentLower;

    const QVariantMap excluding{{canonicalUuidText(sent.id), QString()},
                                {canonicalUuidText(sentLower.id).toLower(), QStringLiteral("업무")}};
    QStringList titles;
    for (const Item& item : candidates(todos, excluding)) titles << item.title;
    EXPECT_EQ(titles, (QStringList{QStringLiteral("absent status"), QStringLiteral("active"),
                                   QStringLiteral("empty category"), QStringLiteral("sent under a lower-case key")}));
}

TEST(TodoAutoCategorizer, Candidates_AtMostThirtyInTheGivenOrder)
{
    QList<Todo> todos;
    for (int i = 0; i < 31; ++i) todos << todo(QString::number(i));
    todos[3].memo = QStringLiteral("메모");
    const auto items = candidates(todos, {});
    ASSERT_EQ(items.size(), 30);
    EXPECT_EQ(items.first().title, QStringLiteral("0"));
    EXPECT_EQ(items.last().title, QStringLiteral("29"));
    EXPECT_EQ(items[3], (Item{todos[3].id, QStringLiteral("3"), QStringLiteral("메모")}));
}

TEST(TodoAutoCategorizer, SystemInstructionIsTheFixedSixLines)
{
    EXPECT_EQ(systemInstruction.toUtf8().size(), 514);
    const QStringList lines = systemInstruction.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[3], QStringLiteral("2. 확실하지 않으면 \"없음\"이라고 하세요. 억지로 고르는 것보다 \"없음\"이 낫습니다."));
    EXPECT_EQ(lines[5], QStringLiteral("형식: [{\"id\":\"<할일 id>\",\"category\":\"<카테고리 이름 또는 없음>\"}]"));
}

TEST(TodoAutoCategorizer, UserPromptLayout)
{
    const QString longMemo = QString(100, QLatin1Char('m'));
    QString koreanMemo;
    for (int i = 0; i < 90; ++i) koreanMemo += QStringLiteral("가");
    const QList<Item> items{{sentA, QStringLiteral("보고서 쓰기"), std::nullopt},
                            {sentB, QString(200, QLatin1Char('t')), longMemo},
                            {sentA, QStringLiteral("빈 메모"), QString()},
                            {sentB, QStringLiteral("한글 메모"), koreanMemo}};
    const QString prompt = userPrompt(items, {QStringLiteral("업무"), QStringLiteral("개인")});
    const QStringList lines = prompt.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("카테고리 목록: 업무, 개인"));
    EXPECT_EQ(lines[1], QStringLiteral("할일:"));
    EXPECT_EQ(lines[2], QStringLiteral("- id: 0F8FAD5B-D9CB-469F-A165-70867728950E | 보고서 쓰기"));
    EXPECT_EQ(lines[3], QStringLiteral("- id: 7C9E6679-7425-40DE-944B-E07FC1F90AE7 | ") + QString(200, QLatin1Char('t'))
                            + QStringLiteral(" | 메모: ") + QString(80, QLatin1Char('m')));
    EXPECT_EQ(lines[4], QStringLiteral("- id: 0F8FAD5B-D9CB-469F-A165-70867728950E | 빈 메모 | 메모: "));
    EXPECT_EQ(lines[5], QStringLiteral("- id: 7C9E6679-7425-40DE-944B-E07FC1F90AE7 | 한글 메모 | 메모: ") + koreanMemo.left(80));
    EXPECT_FALSE(prompt.endsWith(QLatin1Char('\n')));
}

TEST(TodoAutoCategorizer, ValidAssignmentsTable)
{
    const QSet<QUuid> sent{sentA, sentB};
    const QStringList names{QStringLiteral("업무"), QStringLiteral("개인"), QStringLiteral("Study")};
    const QString a = canonicalUuidText(sentA);
    const QString b = canonicalUuidText(sentB);
    struct Case {
        const char* name;
        QString answer;
        Assignments expected;
    };
    const Case cases[] = {
        {"plain array", QStringLiteral(R"([{"id":"%1","category":"업무"}])").arg(a), {{sentA, QStringLiteral("업무")}}},
        {"prose and fence around it",
         QStringLiteral("분류했어요:\n```json\n[{\"id\":\"%1\",\"category\":\"개인\"}]\n```").arg(a),
         {{sentA, QStringLiteral("개인")}}},
        {"bracket in the prose before", QStringLiteral(R"(결과 [참고] [{"id":"%1","category":"업무"}])").arg(a), {}},
        {"no brackets", QStringLiteral("없음"), {}},
        {"brackets reversed", QStringLiteral("] text ["), {}},
        {"padded name", QStringLiteral(R"([{"id":"%1","category":"  업무\n"}])").arg(a), {{sentA, QStringLiteral("업무")}}},
        {"case differs", QStringLiteral(R"([{"id":"%1","category":"study"}])").arg(a), {}},
        {"none", QStringLiteral(R"([{"id":"%1","category":"없음"}])").arg(a), {}},
        {"lower-case id", QStringLiteral(R"([{"id":"%1","category":"업무"}])").arg(a.toLower()),
         {{sentA, QStringLiteral("업무")}}},
        {"unsent id", QStringLiteral(R"([{"id":"%1","category":"업무"}])").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)), {}},
        {"not a uuid", QStringLiteral(R"([{"id":"1","category":"업무"}])"), {}},
        {"later valid wins, later invalid keeps",
         QStringLiteral(R"([{"id":"%1","category":"업무"},{"id":"%1","category":"개인"},{"id":"%1","category":"모름"},{"id":"%2","category":"Study","extra":1}])")
             .arg(a, b),
         {{sentA, QStringLiteral("개인")}, {sentB, QStringLiteral("Study")}}},
        {"element without category", QStringLiteral(R"([{"id":"%1","category":"업무"},{"id":"%2"}])").arg(a, b), {}},
        {"element not an object", QStringLiteral(R"([{"id":"%1","category":"업무"},"x"])").arg(a), {}},
        {"category not text", QStringLiteral(R"([{"id":"%1","category":1}])").arg(a), {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(validAssignments(c.answer, sent, names), c.expected) << c.name;
    }
    EXPECT_TRUE(validAssignments(QStringLiteral(R"([{"id":"%1","category":"업무"}])").arg(a), {}, names).isEmpty());
}

TEST(TodoAutoCategorizer, ValidAssignments_DecomposedNameMatchesAndTheListedSpellingIsKept)
{
    const QString composed = QStringLiteral("업무");
    const QString decomposed = composed.normalized(QString::NormalizationForm_D);
    ASSERT_NE(composed, decomposed);
    const auto result = validAssignments(
        QStringLiteral(R"([{"id":"%1","category":"%2"}])").arg(canonicalUuidText(sentA), decomposed), {sentA},
        {composed});
    EXPECT_EQ(result.value(sentA), composed);
    // A user category literally named "없음" is an ordinary name.
    EXPECT_EQ(validAssignments(QStringLiteral(R"([{"id":"%1","category":"없음"}])").arg(canonicalUuidText(sentA)),
                               {sentA}, {QStringLiteral("없음")})
                  .value(sentA),
              QStringLiteral("없음"));
}

TEST(LiveTodoCategorySuggestionClient, AnswerTextReadsOnlyTheFirstCandidate)
{
    struct Case {
        const char* body;
        std::optional<QString> text; // none: unreadable
    };
    const Case cases[] = {
        {R"({"candidates":[{"content":{"parts":[{"text":"[{\"id\":"},{"thought":true},{"text":"1}]"}]}},{"content":{"parts":[{"text":"later"}]}}]})",
         QStringLiteral("[{\"id\":1}]")},
        {R"({})", QString()},
        {R"({"candidates":null})", QString()},
        {R"({"candidates":[]})", QString()},
        {R"({"candidates":[{}]})", QString()},
        {R"({"candidates":[{"content":{"parts":null}}]})", QString()},
        {R"([{"candidates":[]}])", std::nullopt},
        {R"({"candidates":{}})", std::nullopt},
        {R"({"candidates":[{"content":{"parts":[{"text":5}]}}]})", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const auto& c : cases) {
        try {
            const QString text = LiveTodoCategorySuggestionClient::answerText(QByteArray(c.body));
            ASSERT_TRUE(c.text) << c.body << " should not read";
            EXPECT_EQ(text, *c.text) << c.body;
        } catch (const DecodingError&) {
            EXPECT_FALSE(c.text) << c.body << " should read";
        }
    }
}
