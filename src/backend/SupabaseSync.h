#pragma once

#include "backend/BackendClient.h"
#include "backend/BlockInsert.h"
#include "backend/DeviceIdentity.h"
#include "backend/FocusDeviceRow.h"
#include "backend/FocusSessionState.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace corvel {

struct ActivityBlock;
class Clock;
class UserDefaults;

// What production takes from the process and tests replace.
struct SupabaseSyncEnvironment {
    // Session storage when there is no provider; none: the secret service.
    std::shared_ptr<AuthStorage> storage;
    QNetworkAccessManager* network = nullptr;
    std::chrono::milliseconds timeout { 60'000 };
    const Clock* clock = nullptr;           // none: the system clock
    UserDefaults* defaults = nullptr;       // none: the standard defaults
    std::optional<DeviceIdentity> device;   // none: DeviceIdentity::current()
    // The app's short version text; none: the application's version when set.
    std::function<std::optional<QString>()> appVersion;
};

// The one owner of the backend client: the app's sign-in state, the block upload, the read of
// other machines' blocks and the device registry. Every repository makes its own calls through
// client(). Main thread only; one per process.
class SupabaseSync : public QObject, public FocusSessionState {
    Q_OBJECT
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY isSignedInChanged)
    Q_PROPERTY(QDateTime lastSyncedAt READ lastSyncedAtValue NOTIFY lastSyncedAtChanged)
    Q_PROPERTY(QString lastErrorMessage READ lastErrorMessageValue NOTIFY lastErrorMessageChanged)
public:
    using SessionUserIdProvider = std::function<std::optional<QUuid>()>;
    using BlockUploader = std::function<QCoro::Task<void>(QList<BlockInsert>)>;

    using Environment = SupabaseSyncEnvironment;

    SupabaseSync(QUrl url, QString anonKey, SessionUserIdProvider sessionUserIdProvider = {},
                 BlockUploader blockUploader = {}, Environment environment = {}, QObject* parent = nullptr);
    ~SupabaseSync() override;

    // The normal configuration: the build's backend address and key, the stored session.
    static std::unique_ptr<SupabaseSync> hosted(Environment environment = {});
    // Nobody is ever signed in; uploads fail before any request.
    static std::unique_ptr<SupabaseSync> offline(Environment environment = {});

    BackendClient& client() { return *m_client; }

    bool isSignedIn() const override { return m_isSignedIn; }
    // Whether a check of the stored session has ended since the start: only then does
    // isSignedIn() false mean the user must sign in.
    bool hasCheckedSignIn() const { return m_hasCheckedSignIn; }
    std::optional<QDateTime> lastSyncedAt() const { return m_lastSyncedAt; }
    std::optional<QString> lastErrorMessage() const { return m_lastErrorMessage; }
    // Why the sign-in is asked for, when the backend said: its session ended because the
    // person's password changed. Empty otherwise, and again after a sign-in.
    QString signInNotice() const;

    QCoro::Task<void> signIn(QString email, QString password);
    QCoro::Task<void> signOut();
    // Never fails: any failure to get a valid session counts as signed out.
    QCoro::Task<void> refreshSignInState();

    // Uploads the blocks as one upsert that leaves existing rows as they are; answers their ids
    // in the given order once the backend accepted them.
    QCoro::Task<QList<QUuid>> uploadBlocks(QList<ActivityBlock> blocks);
    // The blocks of the user's other machines (and of none) for the calendar day of `day` in
    // `zone`, in start order, at most 3,000.
    QCoro::Task<QList<ActivityBlock>> fetchOtherDeviceBlocks(QDateTime day, QString excludingDeviceId,
                                                             QTimeZone zone = QTimeZone::systemTimeZone());

    // Writes this machine's row; false (with a note under "lastDeviceTouch") when it could not.
    QCoro::Task<bool> touchDevice(DeviceIdentity device);
    // The user's machines, most recently seen first.
    QCoro::Task<QList<FocusDeviceRow>> fetchDevices();

    static constexpr auto lastDeviceTouchKey = "lastDeviceTouch";

Q_SIGNALS:
    void isSignedInChanged(bool isSignedIn);
    // A check of the stored session ended (isSignedIn() says how).
    void signInChecked();
    void lastSyncedAtChanged();
    void lastErrorMessageChanged();

private:
    std::optional<QUuid> currentUserId() const;
    void setSignedIn(bool value);
    void setLastErrorMessage(std::optional<QString> message);
    QDateTime now() const;
    UserDefaults& defaults() const;
    QDateTime lastSyncedAtValue() const { return m_lastSyncedAt.value_or(QDateTime()); }
    QString lastErrorMessageValue() const { return m_lastErrorMessage.value_or(QString()); }

    std::unique_ptr<BackendClient> m_client;
    SessionUserIdProvider m_sessionUserIdProvider;
    BlockUploader m_blockUploader;
    Environment m_environment;
    bool m_isSignedIn = false;
    bool m_hasCheckedSignIn = false;
    std::optional<QDateTime> m_lastSyncedAt;
    std::optional<QString> m_lastErrorMessage;
};

} // namespace corvel
