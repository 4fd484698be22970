#include "projects/BoardDrop.h"
#include "projects/ProjectsViewModel.h"

#include <gtest/gtest.h>

using namespace corvel;

namespace {

BoardProject card(const QString& name)
{
    BoardProject p;
    p.id = QUuid::createUuid();
    p.name = name;
    return p;
}

QString text(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

TEST(BoardDrop, Table)
{
    const BoardProject first = card("첫째");
    const BoardProject second = card("둘째");
    const BoardColumn focus{BoardColumn::Kind::of(ProjectPriority::Focus), "집중", {first, second}};
    const QUuid stranger = QUuid::createUuid();
    using A = BoardDrop::Action;
    const auto focusKind = focus.kind;
    struct Case {
        const char* name;
        QStringList texts;
        qsizetype index;
        bool onColumn;
        BoardDrop expected;
    };
    const QList<Case> cases{
        {"plain text", {"x"}, 0, true, BoardDrop{}},
        {"braced uuid", {"{" + text(stranger) + "}"}, 0, true, BoardDrop{}},
        {"nothing", {}, 1, false, BoardDrop{}},
        {"two ids, the first counts", {"x", text(stranger), text(first.id)}, 1, false, {A::Move, stranger, focusKind, 1}},
        {"own card", {text(second.id)}, 0, false, {A::Reorder, second.id, focusKind, 0}},
        {"own background", {text(second.id)}, 0, true, {A::Move, second.id, focusKind, std::nullopt}},
        {"lower case id from another column", {text(stranger).toLower()}, 1, false, {A::Move, stranger, focusKind, 1}},
        {"another column on the background", {text(stranger)}, 0, true, {A::Move, stranger, focusKind, std::nullopt}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoardDrop::decide(c.texts, focus, c.index, c.onColumn), c.expected) << c.name;
}

TEST(ProjectsViewModel, ValidateName_TrimmedGraphemes)
{
    EXPECT_EQ(ProjectsViewModel::validateName(" \n\t "), QStringLiteral("이름을 입력해 주세요"));
    EXPECT_EQ(ProjectsViewModel::validateName("  " + QString(30, QChar(u'가')) + "  "), std::nullopt);
    EXPECT_EQ(ProjectsViewModel::validateName(QString(31, QChar(u'가'))), QStringLiteral("이름은 30자까지 쓸 수 있어요"));
    // Thirty flags of two code points each are thirty characters.
    QString flags;
    for (int i = 0; i < 30; ++i)
        flags += QStringLiteral("🇰🇷");
    EXPECT_EQ(ProjectsViewModel::validateName(flags), std::nullopt);
    EXPECT_TRUE(ProjectsViewModel::validateName(flags + QStringLiteral("🇰🇷")));
}

TEST(ProjectsViewModel, Cleaners)
{
    EXPECT_EQ(ProjectsViewModel::trimmedOrNil(std::nullopt), std::nullopt);
    EXPECT_EQ(ProjectsViewModel::trimmedOrNil(QStringLiteral(" \n ")), std::nullopt);
    EXPECT_EQ(ProjectsViewModel::trimmedOrNil(QStringLiteral(" 글쓰기 ")), QStringLiteral("글쓰기"));

    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid(), d = QUuid::createUuid();
    const QList<MappingRule> cleaned = ProjectsViewModel::sanitizedRules({
        {a, "title", " 초안 "}, {b, "url", "  "}, {c, "App", "x"}, {d, "ocr", "회의"},
    });
    EXPECT_EQ(cleaned, (QList<MappingRule>{{a, "title", "초안"}, {c, "app", "x"}, {d, "ocr", "회의"}}));
}
