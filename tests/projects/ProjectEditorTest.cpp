#include "BoardFixtures.h"
#include "QmlScene.h"

#include "projects/ProjectEditorDraft.h"

#include <QQuickItem>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

struct Saved {
    QString name;
    QString colorHex;
    std::optional<QUuid> goalId;
    QString area;
    QList<MappingRule> rules;
};

class ProjectEditor : public ::testing::Test {
protected:
    std::unique_ptr<ProjectEditorDraft> make(const std::optional<FocusProject>& project = std::nullopt)
    {
        return std::make_unique<ProjectEditorDraft>(
            "새 프로젝트", project, goals,
            [this](QString name, QString color, std::optional<QUuid> goal, QString area, QList<MappingRule> rules) {
                saves.append(Saved{name, color, goal, area, rules});
            },
            [this] { ++cancels; });
    }

    QList<ProjectEditorDraft::Goal> goals{{QUuid::createUuid(), "책 내기"}, {QUuid::createUuid(), "건강"}};
    QList<Saved> saves;
    int cancels = 0;
};


} // namespace

TEST_F(ProjectEditor, Save_ChecksTheTrimmedNameAndHandsBackWhatWasTyped)
{
    auto draft = make();
    EXPECT_EQ(draft->colorHex(), QStringLiteral("#4F7CFF"));
    EXPECT_EQ(draft->goalIndex(), 0);

    draft->setName("   ");
    draft->save();
    EXPECT_EQ(draft->nameError(), QStringLiteral("이름을 입력해 주세요"));
    EXPECT_TRUE(saves.isEmpty());

    draft->setName(" " + QString(31, QChar(u'가')) + " ");
    draft->save();
    EXPECT_EQ(draft->nameError(), QStringLiteral("이름은 30자까지 쓸 수 있어요"));

    // The message stays while typing, until the next press.
    draft->setName(" " + QString(30, QChar(u'가')) + " ");
    EXPECT_EQ(draft->nameError(), QStringLiteral("이름은 30자까지 쓸 수 있어요"));
    draft->setAreaDescription("  ");
    draft->save();
    EXPECT_EQ(draft->nameError(), QString());
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves[0].name, " " + QString(30, QChar(u'가')) + " ");
    EXPECT_EQ(saves[0].area, QStringLiteral("  "));
    EXPECT_FALSE(saves[0].goalId);

    draft->cancel();
    EXPECT_EQ(cancels, 1);
}

TEST_F(ProjectEditor, UnknownValuesGoBackUnchanged_RulesAddAndRemove)
{
    FocusProject project{QUuid::createUuid(), "원고", "#4f7cff", QUuid::createUuid(),
                         {{QUuid::createUuid(), "ocr", " 회의 "}}, "active", std::nullopt};
    auto draft = make(project);
    EXPECT_EQ(draft->goalIndex(), -1);
    EXPECT_FALSE(draft->palette().contains(draft->colorHex()));
    EXPECT_EQ(draft->rules()->data(draft->rules()->index(0), ProjectRuleListModel::FieldIndexRole), -1);

    draft->addRule();
    draft->addRule();
    ASSERT_EQ(draft->rules()->rowCount(), 3);
    draft->save();
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves[0].colorHex, QStringLiteral("#4f7cff"));
    EXPECT_EQ(saves[0].goalId, project.goalId);
    ASSERT_EQ(saves[0].rules.size(), 3);
    EXPECT_EQ(saves[0].rules[0], project.mappingRules[0]);
    EXPECT_EQ(saves[0].rules[1].field, QStringLiteral("app"));
    EXPECT_EQ(saves[0].rules[2].field, QStringLiteral("app"));
    EXPECT_EQ(saves[0].rules[2].pattern, QString());

    draft->setGoalIndex(2);
    EXPECT_EQ(draft->goalId(), goals[1].id);
    draft->removeRule(draft->rules()->data(draft->rules()->index(0), ProjectRuleListModel::RuleIdRole).toString());
    EXPECT_EQ(draft->rules()->rowCount(), 2);
}

TEST_F(ProjectEditor, View_BothAppearances_SaveThroughTheButton)
{
    for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        saves.clear();
        auto draft = make();
        draft->addRule();
        QmlScene scene(appearance, {460, 760});
        QQuickItem* view = scene.load("projects/GoalProjectEditorView.qml", {{"draft", QVariant::fromValue(draft.get())}});
        ASSERT_NE(view, nullptr) << scene.warnings().join('\n').toStdString();
        QQuickItem* save = findItem(view, "saveButton");
        ASSERT_NE(save, nullptr);
        QMetaObject::invokeMethod(save, "clicked");
        scene.settle();
        EXPECT_TRUE(saves.isEmpty());
        ASSERT_NE(findItem(view, "nameError"), nullptr);
        EXPECT_TRUE(findItem(view, "nameError")->isVisible());
        scene.screenshot("project-editor");
        EXPECT_TRUE(findItem(view, "swatch-#4F7CFF")->property("ringed").toBool());

        draft->setName("영상 편집");
        QMetaObject::invokeMethod(save, "clicked");
        EXPECT_EQ(saves.size(), 1);
        EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
    }
}
