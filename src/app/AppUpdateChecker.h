#pragma once

#include "settings/DiagnosticsSnapshot.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <optional>

namespace corvel {

class BackendClient;

// Negative when `a` is the lower version, zero when equal, positive when higher. Pieces that
// are not whole numbers are dropped; a missing piece counts as 0.
int compareVersions(const QString& a, const QString& b);

// One row of "app_config".
struct AppConfigRow {
    QString minVersion;
    std::optional<QString> latestVersion;
    std::optional<QString> updateUrl;
    std::optional<QString> message;

    bool operator==(const AppConfigRow&) const = default;
    static std::optional<AppConfigRow> fromJson(const QJsonObject& json);
};

// The required-update check: reads this platform's row of "app_config" when the dashboard's
// content appears and then once a day while it lives; when this build is older than the
// minimum, publishes the row and the window covers itself with a sheet that cannot be closed.
// Every failure is silent.
class AppUpdateChecker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built with the dashboard window")

    Q_PROPERTY(bool updateRequired READ updateRequired NOTIFY configChanged)
    Q_PROPERTY(QString message READ messageText NOTIFY configChanged)
    // Empty unless the row's address is an https address the button may open.
    Q_PROPERTY(QUrl downloadUrl READ downloadUrl NOTIFY configChanged)

public:
    static inline const QString platform = QStringLiteral("linux");
    static inline const QString defaultMessage = QStringLiteral("더 나아진 코르벨를 쓰려면 업데이트가 필요해요.");
    static constexpr int checkIntervalMs = 86'400'000;

    explicit AppUpdateChecker(QString runningVersion = appShortVersion(), QObject* parent = nullptr);

    // Checks now, then once a day; a second call restarts the cycle.
    void start(BackendClient& client);
    QCoro::Task<void> check(BackendClient& client);
    static QCoro::Task<QList<AppConfigRow>> fetchConfig(BackendClient& client);
    void applyConfig(const QList<AppConfigRow>& rows);

    const std::optional<AppConfigRow>& config() const { return m_config; }
    bool updateRequired() const { return m_config.has_value(); }
    QString messageText() const;
    QUrl downloadUrl() const;
    bool isLoopRunning() const { return m_timer.isActive(); }

    Q_INVOKABLE void openDownload() const;

Q_SIGNALS:
    void configChanged();

private:
    QString m_runningVersion;
    std::optional<AppConfigRow> m_config;
    QPointer<BackendClient> m_client;
    QTimer m_timer;
};

// The self-updater. Linux builds link no update framework, so it is never configured: the
// settings' "업데이트 확인" button stays hidden and a check does nothing.
class AppUpdater : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isConfigured READ isConfigured CONSTANT)

public:
    static AppUpdater& shared();
    static AppUpdater* create(QQmlEngine*, QJSEngine*);

    bool isConfigured() const { return false; }
    Q_INVOKABLE void checkForUpdates() {}

private:
    AppUpdater() = default;
};

} // namespace corvel
