#include "backendserver/http/LocalBackend.h"

#include "backendserver/rest/PostgrestError.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTimeZone>

// Seed documents: users, rows of the tables and canned answers, loaded at start (the demo) or by
// a test.

namespace corvel {

namespace {

// A demo seed dates its rows relative to the day it is loaded, in the app's fixed +9 h zone:
//   "${day}", "${day-3}"          the day key, "yyyy-MM-dd"
//   "${at-1 09:30}"               that day's time as a backend timestamp
//   "${now-90m}"                  minutes from now as a backend timestamp
// Any other text stays as it is; a token that does not read is an error.
std::optional<QJsonValue> expandSeedText(const QString& text, const QDateTime& now, QString& problem)
{
    if (!text.startsWith(QLatin1String("${")) || !text.endsWith(u'}')) return std::nullopt;
    static const QRegularExpression token(
        QStringLiteral(R"(^\$\{(day|at|now)([+-]\d{1,4})?(m)?(?: (\d\d):(\d\d))?\}$)"));
    const auto match = token.match(text);
    if (!match.hasMatch()) {
        problem = QStringLiteral("unreadable date token %1").arg(text);
        return std::nullopt;
    }
    const QString kind = match.captured(1);
    const int offset = match.captured(2).isEmpty() ? 0 : match.captured(2).toInt();
    const bool minutes = !match.captured(3).isEmpty();
    const bool clock = !match.captured(4).isEmpty();
    const auto stamp = [](const QDateTime& t) {
        return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QStringLiteral("Z");
    };
    const QTimeZone seoul = QTimeZone(9 * 3600);
    const QDate today = now.toTimeZone(seoul).date();
    if (kind == QLatin1String("now") && !clock) return QJsonValue(stamp(now.addSecs(qint64(offset) * (minutes ? 60 : 86400))));
    if (kind == QLatin1String("day") && !minutes && !clock) return QJsonValue(today.addDays(offset).toString(Qt::ISODate));
    if (kind == QLatin1String("at") && !minutes && clock) {
        const QTime time(match.captured(4).toInt(), match.captured(5).toInt());
        if (time.isValid()) return QJsonValue(stamp(QDateTime(today.addDays(offset), time, seoul)));
    }
    problem = QStringLiteral("unreadable date token %1").arg(text);
    return std::nullopt;
}

QJsonValue expandSeedDates(const QJsonValue& value, const QDateTime& now, QString& problem)
{
    if (value.isString()) return expandSeedText(value.toString(), now, problem).value_or(value);
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& v : value.toArray()) out.append(expandSeedDates(v, now, problem));
        return out;
    }
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) out.insert(it.key(), expandSeedDates(it.value(), now, problem));
        return out;
    }
    return value;
}

} // namespace

QString LocalBackend::loadSeed(const QJsonObject& document, bool pastChecks)
{
    QString problem;
    const QJsonObject seed = expandSeedDates(document, now(), problem).toObject();
    if (!problem.isEmpty()) return problem;
    for (const auto& u : seed.value(QStringLiteral("users")).toArray()) {
        const auto o = u.toObject();
        const auto email = o.value(QStringLiteral("email")).toString();
        if (email.isEmpty()) return QStringLiteral("a user without \"email\"");
        QUuid id(o.value(QStringLiteral("id")).toString());
        addUser(email, o.value(QStringLiteral("password")).toString(), id.isNull() ? QUuid::createUuid() : id);
    }
    // Rows go in after those they point at, whatever order the document lists them in.
    const auto tables = seed.value(QStringLiteral("tables")).toObject();
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        if (!db::Schema::shipped().table(it.key())) return QStringLiteral("no table %1").arg(it.key());
        const QStringList keys = it.value().toObject().keys();
        if (keys != QStringList { QStringLiteral("rows") } && !keys.isEmpty())
            return QStringLiteral("%1: a seed gives only rows; the tables are the migrations'").arg(it.key());
    }
    for (const db::Table* table : db::Schema::shipped().tablesInDependencyOrder()) {
        if (!tables.contains(table->name)) continue;
        try {
            insertRows(table->name, tables.value(table->name).toObject().value(QStringLiteral("rows")).toArray(), pastChecks);
        } catch (const PostgrestError& e) {
            return QStringLiteral("%1: %2 %3%4").arg(table->name, e.code, e.message, e.details.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(e.details));
        }
    }
    const auto canned = [](const QJsonObject& o) {
        const int status = o.value(QStringLiteral("status")).toInt(200);
        const auto body = o.value(QStringLiteral("body"));
        return [status, body](const LocalRequest&, std::optional<QUuid>) { return LocalResponse::json(status, body); };
    };
    const auto functions = seed.value(QStringLiteral("functions")).toObject();
    for (auto it = functions.begin(); it != functions.end(); ++it) onFunction(it.key(), canned(it.value().toObject()));
    const auto rpcs = seed.value(QStringLiteral("rpcs")).toObject();
    for (auto it = rpcs.begin(); it != rpcs.end(); ++it) onRpc(it.key(), canned(it.value().toObject()));
    return {};
}

} // namespace corvel
