#include "MarkupProbe.h"
#include "PlanViewFixture.h"
#include "RunSync.h"

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

class PlanMarkupView : public PlanViewTest {};

QStringList plainTags(const QList<ShownMarkup>& shown)
{
    QStringList tags;
    for (const ShownMarkup& s : shown)
        if (s.plain && !tags.contains(s.tag)) tags << s.tag;
    tags.sort();
    return tags;
}

QStringList richTags(const QList<ShownMarkup>& shown)
{
    QStringList tags;
    for (const ShownMarkup& s : shown)
        if (!s.plain) tags << s.tag;
    return tags;
}

} // namespace

// Titles, memos and categories come from the backend: whoever can write a row must not make the
// page call an address, draw a local file or change how a text looks.
TEST_F(PlanMarkupView, MarkupInEveryTextOfData_ShowsAsTypedAndFetchesNothing)
{
    CountingHttpServer server;
    const QString category = server.markup(QStringLiteral("category"));
    seed(server.markup(QStringLiteral("focus-title")),
         {{"is_active", true}, {"position", 1}, {"memo", server.markup(QStringLiteral("focus-memo"))}, {"category", category}});
    seed(server.markup(QStringLiteral("title")), {{"category", category}, {"memo", server.markup(QStringLiteral("memo"))}});
    seed(QStringLiteral("평범한 일"), {});
    h.categories.names = {category, server.markup(QStringLiteral("empty-category"))};

    struct Form {
        PlanViewModel::PlanViewMode mode;
        const char* content;
        QStringList tags;
    };
    const Form forms[] = {
        {PlanViewModel::PlanViewMode::List, "list", {"category", "focus-memo", "focus-title", "memo", "title"}},
        {PlanViewModel::PlanViewMode::Board, "board", {"category", "empty-category", "focus-title", "title"}},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.content);
        plan->setViewMode(form.mode);
        PlanPageModel page(*plan, nullptr);
        QmlScene scene(Appearance::Light, {1700, 760});
        QQuickItem* view = load(scene, page);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(waitUntil([&] {
            return page.content() == QString::fromLatin1(form.content) && plan->categories().size() == 2;
        }));
        scene.settle(300);
        scene.screenshot(QStringLiteral("PlanView-markup-") + QString::fromLatin1(form.content));

        // A category's name as long as this one ends in "…" inside its own column.
        int columns = 0;
        const auto checkHeadings = [&](auto&& self, QQuickItem* item) -> void {
            if (item->isVisible() && item->objectName().startsWith(QStringLiteral("boardColumn-"))) {
                ++columns;
                QQuickItem* heading = findItem(item, QStringLiteral("headingText"));
                ASSERT_NE(heading, nullptr) << item->objectName().toStdString();
                const QRectF headingRect = heading->mapRectToScene(heading->boundingRect());
                const QRectF columnRect = item->mapRectToScene(item->boundingRect());
                EXPECT_LE(headingRect.right(), columnRect.right()) << item->objectName().toStdString();
            }
            for (QQuickItem* child : item->childItems()) self(self, child);
        };
        checkHeadings(checkHeadings, view);
        EXPECT_EQ(columns > 0, form.mode == PlanViewModel::PlanViewMode::Board);

        const QList<ShownMarkup> shown = shownMarkup(scene.window().contentItem());
        EXPECT_EQ(richTags(shown), QStringList()) << "read as rich text";
        for (const QString& tag : form.tags) EXPECT_TRUE(plainTags(shown).contains(tag)) << tag.toStdString();
    }
    // Whatever asked for an image has had its turn by now.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(server.connections(), 0);
}
