#include "AppFixture.h"
#include "FitsWindow.h"
#include "QmlScene.h"
#include "RunSync.h"

#include "app/DashboardContent.h"
#include "app/DashboardGateModel.h"
#include "app/DashboardWindowModel.h"
#include "collect/OCRExclusionStore.h"
#include "plan/PlanPageModel.h"
#include "plan/PlanViewModel.h"
#include "ai/AISidebarModel.h"
#include "settings/OCRExclusionSectionModel.h"
#include "settings/SettingsViewModel.h"

#include <QJsonObject>
#include <QQuickItem>

using namespace corvel;
using namespace corvel::test;

namespace {

// The dashboard window as it opens: the menu bar over the gated content, at the default size.
const QByteArray windowText = R"(
import QtQuick
import CorvelFocus
Item {
    id: host
    property DashboardContent content
    CorvelCommandsMenuBar { id: bar; width: parent.width; commands: host.content.commands }
    DashboardRootView {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        content: host.content
    }
}
)";

const QString longTitle = QStringLiteral(
    "분기 보고서 초안을 팀 회의 전에 마무리하고 지난달 숫자와 비교한 표를 붙인 다음 검토 요청 메일을 보내고 받은 의견을 정리해서 "
    "금요일까지 최종본으로 올리고 발표 자료도 같이 다듬어 두기");

} // namespace

// Every page of this window, with its panels, menus, sheets and dialogs open, fits the default
// window (960 × 700) in both appearances: nothing shows past its edges.
class PagesFitTheWindowTest : public DashboardFixture {
protected:

    QQuickItem* open(QmlScene& scene)
    {
        QQuickItem* root = scene.loadText(windowText, {{"content", QVariant::fromValue(content.get())}}, true);
        EXPECT_TRUE(root) << joined(scene.warnings()).toStdString();
        return root;
    }

    template <typename Model>
    Model* pageModel(QQuickItem* root, const char* property)
    {
        for (QQuickItem* item : root->findChildren<QQuickItem*>()) {
            const QVariant value = item->property(property);
            if (value.isValid())
                if (auto* model = qobject_cast<Model*>(value.value<QObject*>())) return model;
        }
        return nullptr;
    }

    // What shows past the window now, with the state's name, for the failure message.
    void expectFits(QmlScene& scene, const QString& state)
    {
        scene.settle(150);
        EXPECT_EQ(itemsOffWindow(scene.window()), QStringList()) << state.toStdString();
        scene.screenshot(QStringLiteral("fit-") + state);
    }

    void seedTodos()
    {
        const auto row = [&](const QString& title, QJsonObject extra) {
            extra.insert("id", QUuid::createUuid().toString(QUuid::WithoutBraces));
            extra.insert("user_id", harness.userId.toString(QUuid::WithoutBraces));
            extra.insert("title", title);
            extra.insert("created_at", "2026-03-01T00:00:00.000Z");
            return extra;
        };
        harness.backend.insertRows("todos", {row(longTitle, {{"is_active", true}, {"position", 1}, {"memo", "표는 지난 분기 것"}}),
                                             row(QStringLiteral("우유 사기"), {{"due_date", "2023-08-01T14:59:00.000Z"}}),
                                             row(QStringLiteral("빨래 개기"), {{"category", "집"}, {"urgency", "urgent"}}),
                                             row(QStringLiteral("끝낸 일"), {{"is_completed", true}})});
    }

};

TEST_F(PagesFitTheWindowTest, PlanPageWithItsPanelsMenusAndSheets)
{
    seedTodos();
    for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        QmlScene scene(appearance, kDefaultWindowSize);
        QQuickItem* root = open(scene);
        ASSERT_TRUE(root);
        content->window()->select("plan");
        PlanPageModel* page = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            scene.settle(20);
            page = pageModel<PlanPageModel>(root, "page");
            return page && page->content() == QStringLiteral("list");
        }));
        expectFits(scene, QStringLiteral("plan-list"));

        for (const char* menu : {"sortButton", "filterButton"}) {
            scene.click(*findItem(root, QString::fromLatin1(menu)));
            expectFits(scene, QStringLiteral("plan-%1").arg(QString::fromLatin1(menu)));
            for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent escape(type, Qt::Key_Escape, Qt::NoModifier);
                QGuiApplication::sendEvent(&scene.window(), &escape);
            }
            scene.settle(50);
        }

        page->openAddSheetWithDraft();
        expectFits(scene, QStringLiteral("plan-add"));
        scene.click(*findItem(scene.window().contentItem(), QStringLiteral("disclosureHeader")));
        scene.click(*findItem(scene.window().contentItem(), QStringLiteral("dueToggle")));
        scene.click(*findItem(scene.window().contentItem(), QStringLiteral("reminderToggle")));
        expectFits(scene, QStringLiteral("plan-add-details"));
        page->addSheetClosed();
        scene.settle(50);

        const QString longId = [&] {
            for (const Todo& t : environment.planModel().todos())
                if (t.title == longTitle) return t.id.toString(QUuid::WithoutBraces);
            return QString();
        }();
        page->open(longId);
        ASSERT_TRUE(waitUntil([&] { return page->editModel() && page->editModel()->state().isLoaded(); }));
        expectFits(scene, QStringLiteral("plan-inspector"));
        page->requestDelete(longId);
        expectFits(scene, QStringLiteral("plan-delete"));
        page->cancelDelete();
        page->editModel()->close();
        scene.settle(50);

        page->beginSelection();
        page->toggleSelection(longId);
        expectFits(scene, QStringLiteral("plan-selecting"));
        page->endSelection();

        page->setViewMode(QStringLiteral("board"));
        expectFits(scene, QStringLiteral("plan-board"));
        page->setViewMode(QStringLiteral("list"));

        page->setShowingCompleted(true);
        expectFits(scene, QStringLiteral("plan-completed"));
        page->setShowingCompleted(false);
        scene.settle(50);
        EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
    }
}

TEST_F(PagesFitTheWindowTest, SettingsEveryTabAndThePicker)
{
    for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        QmlScene scene(appearance, kDefaultWindowSize);
        QQuickItem* root = open(scene);
        ASSERT_TRUE(root);
        content->window()->select("settings");
        scene.settle(200);
        for (const char* tab : {"account", "ai", "permissions", "calendar", "devices", "exclusion", "startup", "about"}) {
            scene.click(*findItem(root, QStringLiteral("settings-tab-") + QString::fromLatin1(tab)));
            scene.settle(300);
            expectFits(scene, QStringLiteral("settings-%1").arg(QString::fromLatin1(tab)));
        }
        scene.click(*findItem(root, QStringLiteral("settings-tab-exclusion")));
        scene.settle(100);
        scene.click(*findItem(root, QStringLiteral("exclusion-pick")));
        ASSERT_TRUE(waitUntil([&] {
            auto* picker = findItem(scene.window().contentItem(), QStringLiteral("exclusion-query"));
            return picker && picker->isVisible();
        }));
        expectFits(scene, QStringLiteral("settings-exclusion-picker"));
        auto* exclusion = pageModel<OCRExclusionSectionModel>(root, "model");
        if (exclusion) exclusion->closePicker();
        scene.settle(50);
        EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
    }
}

// The AI panel beside the sidebar opens inside the window, and the window a store that did not
// open shows, with its reason, fits it too.
TEST_F(PagesFitTheWindowTest, DashboardShellAIPanelAndTheStoreFailure)
{
    for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        QmlScene scene(appearance, kDefaultWindowSize);
        QQuickItem* root = open(scene);
        ASSERT_TRUE(root);
        content->window()->select("plan");
        scene.settle(200);
        content->aiSidebar()->setExpanded(true);
        expectFits(scene, QStringLiteral("shell-ai-panel"));
        content->aiSidebar()->setExpanded(false);

        environment.setStartupError(QStringLiteral("활동 기록 저장소를 열지 못했어요\n기록을 두는 곳: /home/me/.local/share/CorvelFocus/focus.sqlite\n"
                                                   "앱을 다시 켜 볼래요? 계속 이러면 알려주세요."));
        scene.settle(100);
        QQuickItem* failure = findItem(root, QStringLiteral("startupError"));
        ASSERT_TRUE(failure && failure->isVisible());
        expectFits(scene, QStringLiteral("shell-storage-failure"));
        environment.setStartupError({});
        scene.settle(50);
        EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
    }
}
