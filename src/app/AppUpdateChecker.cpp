#include "app/AppUpdateChecker.h"

#include "platform/UrlOpener.h"

#include "backend/BackendClient.h"
#include "core/Task.h"

#include <QJsonArray>

#include <limits>

namespace corvel {

namespace {

QList<qint64> versionNumbers(const QString& text)
{
    QList<qint64> numbers;
    for (const auto& piece : text.split(u'.', Qt::SkipEmptyParts)) {
        // A whole decimal number: an optional sign and digits only, within 64 bits.
        QStringView digits = piece;
        if (digits.startsWith(u'+') || digits.startsWith(u'-')) digits = digits.mid(1);
        if (digits.isEmpty()) continue;
        bool allDigits = true;
        for (const QChar c : digits) allDigits = allDigits && c >= u'0' && c <= u'9';
        if (!allDigits) continue;
        bool ok = false;
        const qint64 value = piece.startsWith(u'+') ? piece.mid(1).toLongLong(&ok) : piece.toLongLong(&ok);
        if (ok) numbers.append(value);
    }
    return numbers;
}

} // namespace

int compareVersions(const QString& a, const QString& b)
{
    const auto left = versionNumbers(a);
    const auto right = versionNumbers(b);
    const auto length = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < length; ++i) {
        const qint64 x = i < left.size() ? left[i] : 0;
        const qint64 y = i < right.size() ? right[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

std::optional<AppConfigRow> AppConfigRow::fromJson(const QJsonObject& json)
{
    const auto readText = [&json](const char* key) -> std::optional<std::optional<QString>> {
        const auto value = json.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull()) return std::optional<QString>();
        if (!value.isString()) return std::nullopt;
        return std::optional<QString>(value.toString());
    };
    const auto min = json.value(QStringLiteral("min_version"));
    if (!min.isString()) return std::nullopt;
    const auto latest = readText("latest_version");
    const auto url = readText("update_url");
    const auto message = readText("message");
    if (!latest || !url || !message) return std::nullopt;
    return AppConfigRow { min.toString(), *latest, *url, *message };
}

AppUpdateChecker::AppUpdateChecker(QString runningVersion, QObject* parent)
    : QObject(parent)
    , m_runningVersion(std::move(runningVersion))
{
    m_timer.setInterval(checkIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_client) spawn(check(*m_client));
    });
}

void AppUpdateChecker::start(BackendClient& client)
{
    m_client = &client;
    m_timer.start();
    spawn(check(client));
}

QCoro::Task<QList<AppConfigRow>> AppUpdateChecker::fetchConfig(BackendClient& client)
{
    auto query = client.from(QStringLiteral("app_config"));
    query.select(QStringLiteral("min_version, latest_version, update_url, message")).eq(QStringLiteral("platform"), platform);
    const QJsonArray rows = co_await query.rows();
    QList<AppConfigRow> result;
    for (const auto& row : rows) {
        auto decoded = AppConfigRow::fromJson(row.toObject());
        // The whole answer is one decoding: a bad row fails it.
        if (!row.isObject() || !decoded) throw std::runtime_error("app_config row");
        result.append(*decoded);
    }
    co_return result;
}

QCoro::Task<void> AppUpdateChecker::check(BackendClient& client)
{
    QPointer<AppUpdateChecker> self(this);
    QList<AppConfigRow> rows;
    try {
        rows = co_await fetchConfig(client);
    } catch (...) {
        co_return;
    }
    if (self) self->applyConfig(rows);
}

void AppUpdateChecker::applyConfig(const QList<AppConfigRow>& rows)
{
    if (rows.isEmpty()) return;
    const auto& row = rows.first();
    if (compareVersions(m_runningVersion, row.minVersion) >= 0) return;
    if (m_config == row) return;
    m_config = row;
    Q_EMIT configChanged();
}

QString AppUpdateChecker::messageText() const
{
    if (!m_config) return {};
    return m_config->message.value_or(defaultMessage);
}

QUrl AppUpdateChecker::downloadUrl() const
{
    if (!m_config || !m_config->updateUrl) return {};
    const QUrl url(*m_config->updateUrl, QUrl::StrictMode);
    // Only a web page over https: a file, a script or another program's scheme never opens.
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty()) return {};
    return url;
}

void AppUpdateChecker::openDownload() const
{
    if (const auto url = downloadUrl(); url.isValid()) UrlOpener::system().open(url);
}

AppUpdater& AppUpdater::shared()
{
    static AppUpdater updater;
    return updater;
}

AppUpdater* AppUpdater::create(QQmlEngine*, QJSEngine*)
{
    auto* updater = &shared();
    QQmlEngine::setObjectOwnership(updater, QQmlEngine::CppOwnership);
    return updater;
}

} // namespace corvel
