#include "widget/exchange/WidgetSnapshot.h"

#include "backend/JsonRowReader.h"
#include "widget/exchange/WidgetJson.h"

#include <QJsonArray>

namespace corvel {

using namespace widgetjson;

namespace {

std::optional<QString> snapshotText(const QJsonValue& v)
{
    return v.isString() ? std::optional(v.toString()) : std::nullopt;
}

template <typename T>
QJsonArray arrayOf(const QList<T>& items)
{
    QJsonArray out;
    for (const T& item : items)
        out.append(item.toJson());
    return out;
}

} // namespace

std::optional<WidgetSnapshot::FocusItem> WidgetSnapshot::FocusItem::fromJson(const QJsonObject& o)
{
    JsonRowReader r(o);
    FocusItem item;
    item.id = r.required<QUuid>("id", uuidFromJson).value_or(QUuid());
    item.title = r.requiredText("title");
    item.urgency = r.optional<QString>("urgency", snapshotText);
    if (!r.ok())
        return std::nullopt;
    return item;
}

QJsonObject WidgetSnapshot::FocusItem::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), uuidToJson(id)}, {QStringLiteral("title"), title}};
    if (urgency)
        o.insert(QStringLiteral("urgency"), *urgency);
    return o;
}

std::optional<WidgetSnapshot::ProjectTime> WidgetSnapshot::ProjectTime::fromJson(const QJsonObject& o)
{
    JsonRowReader r(o);
    ProjectTime p;
    p.name = r.requiredText("name");
    p.minutes = r.required<qint64>("minutes", integerFromJson).value_or(0);
    p.colorHex = r.requiredText("colorHex");
    if (!r.ok())
        return std::nullopt;
    return p;
}

QJsonObject WidgetSnapshot::ProjectTime::toJson() const
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("minutes"), minutes},
            {QStringLiteral("colorHex"), colorHex}};
}

std::optional<WidgetSnapshot::Now> WidgetSnapshot::Now::fromJson(const QJsonObject& o)
{
    JsonRowReader r(o);
    Now n;
    n.headline = r.requiredText("headline");
    n.subtitle = r.requiredText("subtitle");
    n.colorHex = r.requiredText("colorHex");
    n.startedAt = r.required<QDateTime>("startedAt", dateFromJson).value_or(QDateTime());
    if (!r.ok())
        return std::nullopt;
    return n;
}

QJsonObject WidgetSnapshot::Now::toJson() const
{
    return {{QStringLiteral("headline"), headline},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("colorHex"), colorHex},
            {QStringLiteral("startedAt"), dateToJson(startedAt)}};
}

bool WidgetSnapshot::differsSignificantly(const WidgetSnapshot& other) const
{
    return focus != other.focus || focusTotal != other.focusTotal || focusLoaded != other.focusLoaded
        || isSignedIn != other.isSignedIn || isPaused != other.isPaused || notice != other.notice;
}

std::optional<WidgetSnapshot> WidgetSnapshot::fromJson(const QJsonObject& o)
{
    JsonRowReader r(o);
    WidgetSnapshot s;
    s.generatedAt = r.required<QDateTime>("generatedAt", dateFromJson).value_or(QDateTime());
    s.isSignedIn = r.requiredBool("isSignedIn");
    s.focusLoaded = r.requiredBool("focusLoaded");
    const QJsonArray focus = r.requiredArray("focus");
    s.focusTotal = r.required<qint64>("focusTotal", integerFromJson).value_or(0);
    s.nowTodoId = r.optional<QUuid>("nowTodoId", uuidFromJson);
    s.isPaused = r.requiredBool("isPaused");
    s.totalMinutes = r.required<qint64>("totalMinutes", integerFromJson).value_or(0);
    const QJsonArray projects = r.requiredArray("topProjects");
    const auto now = r.optionalObject("now");
    s.notice = r.optionalText("notice");
    s.noticeUntil = r.optional<QDateTime>("noticeUntil", dateFromJson);
    if (!r.ok())
        return std::nullopt;

    auto items = readEach<FocusItem>(focus);
    auto times = readEach<ProjectTime>(projects);
    if (!items || !times)
        return std::nullopt;
    s.focus = std::move(*items);
    s.topProjects = std::move(*times);
    if (now) {
        s.now = Now::fromJson(*now);
        if (!s.now)
            return std::nullopt;
    }
    return s;
}

QJsonObject WidgetSnapshot::toJson() const
{
    QJsonObject o{{QStringLiteral("generatedAt"), dateToJson(generatedAt)},
                  {QStringLiteral("isSignedIn"), isSignedIn},
                  {QStringLiteral("focusLoaded"), focusLoaded},
                  {QStringLiteral("focus"), arrayOf(focus)},
                  {QStringLiteral("focusTotal"), focusTotal},
                  {QStringLiteral("isPaused"), isPaused},
                  {QStringLiteral("totalMinutes"), totalMinutes},
                  {QStringLiteral("topProjects"), arrayOf(topProjects)}};
    if (nowTodoId)
        o.insert(QStringLiteral("nowTodoId"), uuidToJson(*nowTodoId));
    if (now)
        o.insert(QStringLiteral("now"), now->toJson());
    if (notice)
        o.insert(QStringLiteral("notice"), *notice);
    if (noticeUntil)
        o.insert(QStringLiteral("noticeUntil"), dateToJson(*noticeUntil));
    return o;
}

std::optional<WidgetSnapshot> WidgetSnapshot::fromBytes(const QByteArray& bytes)
{
    const auto object = parseJsonObject(bytes);
    return object ? fromJson(*object) : std::nullopt;
}

QByteArray WidgetSnapshot::toBytes() const
{
    return compact(toJson());
}

} // namespace corvel
