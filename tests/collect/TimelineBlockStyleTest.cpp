#include "collect/TimelineBlock.h"

#include <gtest/gtest.h>

using namespace corvel;

TEST(TimelineBlockStyle, ChoosesProjectPendingOrUnclassified)
{
    const QUuid known = QUuid::fromString(QStringLiteral("11111111-2222-3333-4444-555555555555"));
    const QUuid missing = QUuid::createUuid();
    const QHash<QUuid, ProjectStyle> styles{{known, ProjectStyle{QStringLiteral("집필"), QStringLiteral("#112233")}}};

    struct Case {
        std::optional<QUuid> projectId;
        std::optional<QString> summary;
        TimelineBlockStyle expected;
    };
    const QList<Case> cases{
        {known, std::nullopt,
         {QStringLiteral("11111111-2222-3333-4444-555555555555"), QStringLiteral("집필"), QStringLiteral("#112233")}},
        {std::nullopt, std::nullopt, {QStringLiteral("pending"), QStringLiteral("분류 중"), QStringLiteral("#C5CAD3")}},
        {std::nullopt, QStringLiteral("문서 작성"),
         {QStringLiteral("unclassified"), QStringLiteral("미분류"), QStringLiteral("#9AA0A6")}},
        // An id the map lacks is unclassified even without a label.
        {missing, std::nullopt, {QStringLiteral("unclassified"), QStringLiteral("미분류"), QStringLiteral("#9AA0A6")}},
    };
    for (const Case& c : cases) {
        TimelineBlock block;
        block.appName = QStringLiteral("Editor");
        block.projectId = c.projectId;
        block.activitySummary = c.summary;
        EXPECT_EQ(timelineBlockStyle(block, styles), c.expected) << c.expected.key.toStdString();
    }
}
