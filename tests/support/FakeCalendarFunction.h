#pragma once

#include "FakeBackend.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QUrl>
#include <QUrlQuery>

namespace corvel::test {

// The calendar server function "google-oauth" on the fake backend, scripted by "action", with
// its tables "google_tokens" (one row per user) and "synced_events". "exchange" writes the
// caller's row as the real function does.
class FakeCalendarFunction {
public:
    explicit FakeCalendarFunction(FakeBackend& backend)
        : m_backend(backend)
    {
        backend.onFunction(QStringLiteral("google-oauth"),
                           [this](const FakeRequest& request, std::optional<QUuid> user) { return answer(request, user); });
    }

    // Answers of each action; a status outside 2xx comes with a text body.
    QString clientId = QStringLiteral("client-123.apps.example");
    QString email = QStringLiteral("me@gmail.example");
    QJsonArray calendars;
    QByteArray eventsBody = R"({"events":[]})";
    QSet<QString> failing; // actions answered 500 "boom"
    QString acceptedCode = QStringLiteral("good-code");

    QList<QJsonObject> bodies() const
    {
        QList<QJsonObject> out;
        for (const auto& r : m_backend.requestsTo(QStringLiteral("/functions/v1/google-oauth")))
            out.append(QJsonDocument::fromJson(r.body).object());
        return out;
    }
    QStringList actions() const
    {
        QStringList out;
        // A body without an action asks only whether the function is there.
        for (const auto& body : bodies())
            if (body.contains(QStringLiteral("action")))
                out.append(body.value(QStringLiteral("action")).toString());
        return out;
    }

private:
    FakeResponse answer(const FakeRequest& request, std::optional<QUuid> user)
    {
        if (!user) return FakeResponse::json(401, QJsonObject { { QStringLiteral("error"), QStringLiteral("no user") } });
        const QJsonObject body = request.json().toObject();
        const QString action = body.value(QStringLiteral("action")).toString();
        if (failing.contains(action)) return { 500, "boom", {} };
        if (action == u"config") return FakeResponse::json(200, QJsonObject { { QStringLiteral("clientId"), clientId } });
        if (action == u"calendars") return FakeResponse::json(200, QJsonObject { { QStringLiteral("calendars"), calendars } });
        if (action == u"events") return { 200, eventsBody, { { "Content-Type", "application/json" } } };
        if (action == u"exchange") {
            if (body.value(QStringLiteral("code")).toString() != acceptedCode)
                return FakeResponse::json(400, QJsonObject { { QStringLiteral("error"), QStringLiteral("bad code") } });
            QJsonArray ids;
            for (const auto& c : calendars)
                if (c.toObject().value(QStringLiteral("enabled")).toBool()) ids.append(c.toObject().value(QStringLiteral("id")));
            m_backend.insertRows(QStringLiteral("google_tokens"),
                                 QJsonArray { QJsonObject { { QStringLiteral("user_id"), user->toString(QUuid::WithoutBraces) },
                                                            { QStringLiteral("email"), email },
                                                            { QStringLiteral("enabled_calendar_ids"), ids } } });
            return FakeResponse::json(200, QJsonObject { { QStringLiteral("email"), email },
                                                         { QStringLiteral("calendarCount"), ids.size() } });
        }
        return FakeResponse::json(400, QJsonObject { { QStringLiteral("error"), QStringLiteral("unknown action") } });
    }

    FakeBackend& m_backend;
};

// The end of a sign-in as the web callback page sends it back: `query` and the state of the
// sign-in address the browser was sent to.
inline QUrl googleSignInAnswer(const QUrl& signInAddress, const QString& query)
{
    const QString state = QUrlQuery(signInAddress).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    QString text = QStringLiteral("corvel://google-auth-callback?") + query;
    if (!query.isEmpty()) text += u'&';
    return QUrl(text + QStringLiteral("state=") + QString::fromLatin1(QUrl::toPercentEncoding(state)));
}

} // namespace corvel::test
