#pragma once

#include "calendar/CalendarChoice.h"
#include "calendar/GoogleOAuthClient.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <optional>

namespace corvel {

class SupabaseSync;
class UrlOpener;

// The connection state of the Google account.
struct GoogleCalendarStatus {
    enum class Kind { Unknown, Unavailable, Disconnected, Connecting, Connected, Absent };

    Kind kind = Kind::Unknown;
    std::optional<QString> email; // connected only
    int calendarCount = 0;        // connected only

    bool operator==(const GoogleCalendarStatus&) const = default;

    static GoogleCalendarStatus connected(std::optional<QString> email, int count)
    {
        return { Kind::Connected, std::move(email), count };
    }
    static GoogleCalendarStatus of(Kind kind) { return { kind, std::nullopt, 0 }; }
};

// The one Google Calendar connection: sign-in in the browser with PKCE (the backend exchanges
// the code and keeps the tokens; the app holds neither a Google token nor a secret, and the
// verifier only in memory), the status read from "google_tokens", the account's calendars and
// the choice of those in use. No operation fails to its caller: each ends in a status and a
// fixed notice. Main thread only; one per run.
class GoogleCalendarService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built once by the dashboard environment")
    // "unknown", "unavailable", "disconnected", "connecting", "connected" or "absent" (the
    // backend has no calendar functions, so nothing here can connect).
    Q_PROPERTY(QString statusName READ statusName NOTIFY statusChanged)
    Q_PROPERTY(QString notice READ noticeText NOTIFY noticeChanged)
    Q_PROPERTY(bool hasNotice READ hasNotice NOTIFY noticeChanged)
    Q_PROPERTY(corvel::CalendarChoicesModel* calendars READ calendarsModel CONSTANT)
    Q_PROPERTY(int calendarCount READ calendarListSize NOTIFY calendarsChanged)
    Q_PROPERTY(bool isLoadingCalendars READ isLoadingCalendars NOTIFY isLoadingCalendarsChanged)
    Q_PROPERTY(int savedPulse READ savedPulse NOTIFY savedPulseChanged)

public:
    using Status = GoogleCalendarStatus;
    // One byte of the system's secure random source per call.
    using RandomByteSource = std::function<quint8()>;

    // `randomBytes` none: QRandomGenerator::system().
    GoogleCalendarService(SupabaseSync& sync, GoogleOAuthClient oauth, UrlOpener& browser,
                          RandomByteSource randomBytes = {}, QObject* parent = nullptr);
    ~GoogleCalendarService() override;

    Status status() const { return m_status; }
    QString statusName() const;
    std::optional<QString> notice() const { return m_notice; }
    // A screen may clear the notice; the service only replaces it.
    void setNotice(std::optional<QString> notice);
    QList<CalendarChoice> calendars() const { return m_calendars.choices(); }
    CalendarChoicesModel& calendarChoices() { return m_calendars; }
    bool isLoadingCalendars() const { return m_isLoadingCalendars; }
    int savedPulse() const { return m_savedPulse; }
    bool hasPendingSignIn() const { return m_pendingVerifier.has_value(); }

    // Asks a backend on this machine once whether it has the calendar functions; one that
    // answers it has none leaves the status "absent" for the rest of the run. A hosted backend
    // is never asked.
    QCoro::Task<void> checkOffered();
    QCoro::Task<void> refreshStatus();
    QCoro::Task<void> connect();
    QCoro::Task<void> handleCallback(QUrl url);
    QCoro::Task<void> loadCalendars();
    QCoro::Task<void> toggleCalendar(QString id);
    QCoro::Task<void> enableAllCalendars();
    QCoro::Task<void> keepOnlyPrimaryCalendar();
    QCoro::Task<void> saveEnabledCalendarIds(QStringList ids);

    // QML: each starts its operation and returns at once.
    Q_INVOKABLE void startConnect();
    Q_INVOKABLE void startLoadCalendars();
    Q_INVOKABLE void startToggle(const QString& id);
    Q_INVOKABLE void startEnableAll();
    Q_INVOKABLE void startKeepOnlyPrimary();

    // --- the sign-in's pieces, public for their tests
    static QString makeCodeVerifier(const RandomByteSource& randomBytes);
    static QString codeChallenge(const QString& verifier);
    static std::optional<QUrl> authorizationURL(const QString& clientId, const QString& challenge, const QString& state);
    static bool isAuthCallbackURL(const QUrl& url);
    static std::optional<QString> queryItemValue(const QString& name, const QList<QPair<QString, QString>>& items);
    static std::optional<QStringList> enabledIdsAfterToggle(const QString& id, const QList<CalendarChoice>& calendars);
    static std::optional<QStringList> enabledIdsForAll(const QList<CalendarChoice>& calendars);
    static std::optional<QStringList> enabledIdsForPrimaryOnly(const QList<CalendarChoice>& calendars);

    // The state of one sign-in: the text the product's web callback page routes by, with a
    // nonce the callback must bring back.
    static QString stateText(const QString& nonce);
    // 32 bytes of `randomBytes`, base64url without padding (43 characters).
    static QString makeStateNonce(const RandomByteSource& randomBytes);
    static constexpr int stateNonceBytes = 32;
    static const QString redirectURI;

Q_SIGNALS:
    void statusChanged();
    void noticeChanged();
    void calendarsChanged();
    void isLoadingCalendarsChanged();
    void savedPulseChanged();

private:
    QCoro::Task<QString> fetchClientId();
    QCoro::Task<Status> exchange(QString code, QString verifier);
    void setStatus(Status status);
    void setCalendars(const QList<CalendarChoice>& calendars);
    void setLoadingCalendars(bool value);
    CalendarChoicesModel* calendarsModel() { return &m_calendars; }
    int calendarListSize() const { return m_calendars.rowCount(); }
    QString noticeText() const { return m_notice.value_or(QString()); }
    bool hasNotice() const { return m_notice.has_value(); }

    SupabaseSync& m_sync;
    GoogleOAuthClient m_oauth;
    UrlOpener& m_browser;
    RandomByteSource m_randomBytes;
    Status m_status;
    std::optional<QString> m_notice;
    CalendarChoicesModel m_calendars;
    bool m_isLoadingCalendars = false;
    int m_savedPulse = 0;
    // Counts the user's choices applied; a list loaded across one is older than what it shows.
    int m_choicesMade = 0;
    std::optional<QString> m_pendingVerifier;
    std::optional<QString> m_pendingState;
    bool m_absent = false;
    bool m_askedOffered = false;
};

} // namespace corvel
