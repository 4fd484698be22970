#pragma once

// The real program signed in on the local backend's program, seeded with the rows a test needs,
// its dashboard open on a route and sized for a board's columns: the place the end-to-end tests
// of pages start from. Changes are read back from the backend's rows.

#include "DesktopAppTest.h"

#include "core/UserDefaults.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

namespace corvel::test {

// The account's id, for the rows of a seed.
inline const QString seededUser = QStringLiteral("5A0C1D2E-0000-4000-8000-00000000D001");

class SignedInAppTest : public DesktopAppTest {
protected:

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DesktopAppTest::SetUp());
        password = QStringLiteral("seeded-test-password");
        output.watch(backend, QStringLiteral("corvelfocus-backend"));
        output.watch(app, QStringLiteral("app"));
        output.watch(second, QStringLiteral("second launch"));
    }

    void TearDown() override
    {
        for (QProcess* p : { &second, &app, &backend }) endProgram(*p);
        output.expectNoQmlWarnings();
    }

    QProcessEnvironment environment() const
    {
        auto env = DesktopAppTest::environment();
        // Signed in as the demo of scripts/run signs in: past the sign-in screen.
        env.insert("CORVEL_DEMO_EMAIL", email);
        env.insert("CORVEL_DEMO_PASSWORD", password);
        return env;
    }

    // The backend in memory with the account and `tables` (a seed's "tables" member, rows of
    // seededUser), then the program signed in and open on `route`, its window large enough for
    // a board's columns.
    void startOn(const QString& route, const QByteArray& tables, const QHash<QString, QString>& settings = {})
    {
        QFile seed(work.filePath("seed.json"));
        ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
        seed.write(QStringLiteral(R"({"users": [{"email": "%1", "password": "%2", "id": "%3"}], "tables": )")
                       .arg(email, password, seededUser)
                       .toUtf8()
                   + tables + "}");
        seed.close();
        backend.setProcessEnvironment(environment());
        backend.start(builtProgram("corvelfocus-backend"), { "--port", "0", "--seed", seed.fileName() });
        ASSERT_TRUE(backend.waitForStarted(patienceMs));
        ASSERT_NO_FATAL_FAILURE(awaitBackend(backend));

        UserDefaults defaults(profile.filePath("config/CorvelFocus/defaults.json"));
        defaults.setText(QStringLiteral("dashboard.lastRoute"), route);
        for (auto it = settings.cbegin(); it != settings.cend(); ++it) defaults.setText(it.key(), it.value());
        app.setProcessEnvironment(environment());
        app.start(builtProgram("CorvelFocus"));
        ASSERT_TRUE(app.waitForStarted(patienceMs));
        // No tray on this bus: the dashboard opens at start.
        ASSERT_TRUE(waitFor([&] { return viewableWindow("Corvel Focus").has_value(); })) << "no dashboard window";
        ASSERT_TRUE(waitFor([&] { return signedIn(); })) << "the app never signed in";
        const QRect wanted(0, 0, 1600, 940);
        ASSERT_TRUE(waitFor([&] {
            placeWindow("Corvel Focus", wanted);
            const auto shown = viewableWindow("Corvel Focus");
            return shown && shown->size() == wanted.size();
        })) << "the window kept its size";
        for (const WindowRect& w : topLevelWindows(QStringLiteral("Corvel Focus")))
            if (w.viewable) {
                window = w.rect;
                windowId = w.id;
            }
    }

    // A second launch with `link`, handed over to the running program.
    void openLink(const QString& link)
    {
        second.setProcessEnvironment(environment());
        second.start(builtProgram("CorvelFocus"), { link });
        ASSERT_TRUE(second.waitForStarted(patienceMs));
        EXPECT_TRUE(second.waitForFinished(patienceMs));
    }

    // Where the OCR reads `text` in `area`, once the screen shows it.
    std::optional<QPoint> waitForText(const QRect& area, const QString& text, const QString& shot)
    {
        std::optional<QPoint> at;
        waitFor([&] { return (at = screen.find(area, text, shot)).has_value(); });
        return at;
    }

    // The row whose `column` holds `value`; an id matches in any case, as the database writes
    // ids in lower case whatever case they came in.
    QJsonObject rowWhere(const QString& table, const QString& column, const QString& value)
    {
        for (const QJsonValue& row : rowsOf(table)) {
            const QString stored = row.toObject().value(column).toString();
            const bool sameId = !QUuid(stored).isNull() && QUuid(stored) == QUuid(value);
            if (stored == value || sameId) return row.toObject();
        }
        return {};
    }

    QProcess backend;
    QProcess app;
    QProcess second;
    QRect window;
    xcb_window_t windowId = 0;
};

} // namespace corvel::test
