#include "QmlScene.h"

#include "backend/BackendClient.h"
#include "settings/SessionKeepingNotice.h"

#include <QQuickItem>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

// A session store whose keeping the test decides, answering late through observe() as the
// secret service does.
class ScriptedKeepingStorage final : public AuthStorage {
public:
    void store(const QString&, const QByteArray&) override {}
    std::optional<QByteArray> retrieve(const QString&) override { return std::nullopt; }
    void remove(const QString&) override {}
    SessionKeeping keeping() const override { return m_keeping; }
    void observe(QObject* context, std::function<void()> answered) override
    {
        m_context = context;
        m_answered = std::move(answered);
    }

    void answer(SessionKeeping keeping)
    {
        m_keeping = keeping;
        if (m_context && m_answered) m_answered();
    }

private:
    SessionKeeping m_keeping = SessionKeeping::kept;
    QObject* m_context = nullptr;
    std::function<void()> m_answered;
};

} // namespace

// Above the dashboard's pages once a keyring answered the sign-in's save without keeping it:
// what that means and why, until the user has read it. A missing secret service is said on the
// sign-in screen instead, before the sign-in.
TEST(SessionKeepingBanner, ShowsWhenTheKeyringKeptNothingAndWhy_UntilRead)
{
    auto storage = std::make_shared<ScriptedKeepingStorage>();
    BackendClient client(QUrl(QStringLiteral("http://127.0.0.1:9")), QStringLiteral("anon"), { .storage = storage });
    for (const auto appearance : { Appearance::Light, Appearance::Dark }) {
        storage->answer(SessionKeeping::kept);
        SessionKeepingNotice notice(client);
        // The pages' width in the default window, the sidebar beside them.
        QmlScene scene(appearance, QSize(750, 140));
        auto* root = scene.load("settings/SessionKeepingBanner.qml", { { "notice", QVariant::fromValue(&notice) } });
        ASSERT_TRUE(root) << scene.warnings().join('\n').toStdString();
        root->setWidth(750);
        scene.settle();
        EXPECT_FALSE(root->isVisible());

        storage->answer(SessionKeeping::noService);
        scene.settle();
        EXPECT_FALSE(root->isVisible()) << "the sign-in screen says this one";

        storage->answer(SessionKeeping::refused);
        scene.settle();
        ASSERT_TRUE(root->isVisible());
        EXPECT_EQ(notice.title(), QStringLiteral("로그인이 보관되지 않았어요"));
        EXPECT_EQ(notice.detail(), SessionKeepingNotice::refusedMessage);
        EXPECT_LE(root->implicitHeight(), 140);
        scene.screenshot("session-keeping-banner");

        scene.click(*findItem(root, "session-keeping-banner-close"));
        scene.settle();
        EXPECT_FALSE(root->isVisible());
        EXPECT_EQ(root->implicitHeight(), 0);
        EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
    }
}
