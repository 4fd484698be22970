#include "calendar/GoogleCalendarService.h"

#include "backend/BackendConfig.h"
#include "backend/BackendError.h"
#include "backend/SupabaseSync.h"
#include "core/Task.h"
#include "core/UuidText.h"
#include "platform/UrlOpener.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRandomGenerator>

#include <string_view>

namespace corvel {

namespace {

constexpr bool isGoogleCallbackAddress(std::string_view s)
{
    return s.starts_with("https://") && s.size() > 8 && s[8] != '/' && s.ends_with("/google-callback")
        && s.find(' ') == std::string_view::npos;
}

static_assert(isGoogleCallbackAddress(CORVEL_GOOGLE_CALLBACK_URL),
              "CORVEL_GOOGLE_CALLBACK_URL must be an https address ending in /google-callback");

const QString verifierAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~");
constexpr int verifierLength = 64;

const QString startFailedNotice = QStringLiteral("연결을 시작하지 못했어요. 잠시 후 다시 시도해 주세요.");
const QString browserNotice = QStringLiteral("브라우저에서 구글 로그인을 마치면 여기로 돌아와요.");
const QString connectedNotice = QStringLiteral("구글 캘린더를 연결했어요. 폰에서도 바로 같이 보여요.");
const QString exchangeFailedNotice = QStringLiteral("연결에 실패했어요. 잠시 후 다시 시도해 주세요.");
const QString cancelledNotice = QStringLiteral("구글 로그인이 취소됐어요.");
const QString notContinuedNotice = QStringLiteral("연결을 이어가지 못했어요. [연결하기]를 다시 눌러 주세요.");
const QString lastCalendarNotice = QStringLiteral("캘린더 하나는 켜져 있어야 해요.");
const QString saveFailedNotice = QStringLiteral("선택을 저장하지 못했어요. 잠시 후 다시 시도해 주세요.");

QJsonObject decodeObject(const QByteArray& body)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) throw DecodingError();
    return document.object();
}

QJsonObject action(const QString& name)
{
    QJsonObject body;
    body.insert(QStringLiteral("action"), name);
    return body;
}

} // namespace

QString GoogleCalendarService::stateText(const QString& nonce)
{
    // The web callback page routes by "callbackUrl" and hands the whole state back with the answer.
    return QStringLiteral(R"({"mobile":true,"callbackUrl":"corvel://google-auth-callback","nonce":"%1"})").arg(nonce);
}

QString GoogleCalendarService::makeStateNonce(const RandomByteSource& randomBytes)
{
    QByteArray bytes(stateNonceBytes, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(randomBytes());
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
const QString GoogleCalendarService::redirectURI = QString::fromUtf8(CORVEL_GOOGLE_CALLBACK_URL);

GoogleCalendarService::GoogleCalendarService(SupabaseSync& sync, GoogleOAuthClient oauth, UrlOpener& browser,
                                             RandomByteSource randomBytes, QObject* parent)
    : QObject(parent)
    , m_sync(sync)
    , m_oauth(std::move(oauth))
    , m_browser(browser)
    , m_randomBytes(randomBytes ? std::move(randomBytes)
                                : RandomByteSource([] { return quint8(QRandomGenerator::system()->generate() & 0xFF); }))
{
    QObject::connect(&m_calendars, &QAbstractItemModel::rowsInserted, this, &GoogleCalendarService::calendarsChanged);
    QObject::connect(&m_calendars, &QAbstractItemModel::rowsRemoved, this, &GoogleCalendarService::calendarsChanged);
    QObject::connect(&m_calendars, &QAbstractItemModel::dataChanged, this, &GoogleCalendarService::calendarsChanged);
}

GoogleCalendarService::~GoogleCalendarService() = default;

QString GoogleCalendarService::statusName() const
{
    switch (m_status.kind) {
    case Status::Kind::Unknown: return QStringLiteral("unknown");
    case Status::Kind::Unavailable: return QStringLiteral("unavailable");
    case Status::Kind::Disconnected: return QStringLiteral("disconnected");
    case Status::Kind::Connecting: return QStringLiteral("connecting");
    case Status::Kind::Connected: return QStringLiteral("connected");
    case Status::Kind::Absent: return QStringLiteral("absent");
    }
    return {};
}

void GoogleCalendarService::setStatus(Status status)
{
    if (status == m_status) return;
    m_status = std::move(status);
    Q_EMIT statusChanged();
}

void GoogleCalendarService::setNotice(std::optional<QString> notice)
{
    if (notice == m_notice) return;
    m_notice = std::move(notice);
    Q_EMIT noticeChanged();
}

void GoogleCalendarService::setCalendars(const QList<CalendarChoice>& calendars)
{
    m_calendars.setChoices(calendars);
}

void GoogleCalendarService::setLoadingCalendars(bool value)
{
    if (value == m_isLoadingCalendars) return;
    m_isLoadingCalendars = value;
    Q_EMIT isLoadingCalendarsChanged();
}

// --- sign-in pieces ---------------------------------------------------------------------------

QString GoogleCalendarService::makeCodeVerifier(const RandomByteSource& randomBytes)
{
    // 198 = 3 × 66: bytes above it would favour the alphabet's first letters, so they are drawn again.
    const int size = int(verifierAlphabet.size());
    const int limit = 256 - 256 % size;
    QString verifier;
    verifier.reserve(verifierLength);
    while (verifier.size() < verifierLength) {
        const int byte = randomBytes();
        if (byte >= limit) continue;
        verifier.append(verifierAlphabet.at(byte % size));
    }
    return verifier;
}

QString GoogleCalendarService::codeChallenge(const QString& verifier)
{
    const QByteArray digest = QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

std::optional<QUrl> GoogleCalendarService::authorizationURL(const QString& clientId, const QString& challenge,
                                                            const QString& state)
{
    QUrl url(QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth"), QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    QUrlQuery query;
    const QList<QPair<QString, QString>> items {
        { QStringLiteral("client_id"), clientId },
        { QStringLiteral("redirect_uri"), redirectURI },
        { QStringLiteral("response_type"), QStringLiteral("code") },
        { QStringLiteral("scope"), QStringLiteral("https://www.googleapis.com/auth/calendar "
                                                  "https://www.googleapis.com/auth/calendar.events "
                                                  "https://www.googleapis.com/auth/userinfo.email") },
        { QStringLiteral("access_type"), QStringLiteral("offline") },
        { QStringLiteral("prompt"), QStringLiteral("consent") },
        { QStringLiteral("code_challenge"), challenge },
        { QStringLiteral("code_challenge_method"), QStringLiteral("S256") },
        { QStringLiteral("state"), state },
    };
    // Values go in encoded, so a "%", "&", "+" or "=" inside one stays part of it.
    for (const auto& [name, value] : items)
        query.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    url.setQuery(query);
    if (!url.isValid()) return std::nullopt;
    return url;
}

bool GoogleCalendarService::isAuthCallbackURL(const QUrl& url)
{
    return !url.scheme().isEmpty() && url.scheme() == u"corvel" && url.host() == u"google-auth-callback";
}

std::optional<QString> GoogleCalendarService::queryItemValue(const QString& name,
                                                             const QList<QPair<QString, QString>>& items)
{
    for (const auto& [key, value] : items) {
        if (key != name) continue;
        // The first item decides; an empty value is no value.
        if (value.isEmpty()) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

std::optional<QStringList> GoogleCalendarService::enabledIdsAfterToggle(const QString& id,
                                                                        const QList<CalendarChoice>& calendars)
{
    QStringList enabled;
    for (const auto& c : calendars)
        if (c.enabled) enabled.append(c.id);
    QStringList result;
    if (enabled.contains(id)) {
        if (enabled.size() < 2) return std::nullopt;
        for (const auto& c : calendars)
            if (c.enabled && c.id != id) result.append(c.id);
    } else {
        for (const auto& c : calendars)
            if (c.enabled || c.id == id) result.append(c.id);
    }
    return result;
}

std::optional<QStringList> GoogleCalendarService::enabledIdsForAll(const QList<CalendarChoice>& calendars)
{
    const bool anyOff = std::any_of(calendars.begin(), calendars.end(), [](const auto& c) { return !c.enabled; });
    if (!anyOff) return std::nullopt;
    QStringList ids;
    for (const auto& c : calendars)
        ids.append(c.id);
    return ids;
}

std::optional<QStringList> GoogleCalendarService::enabledIdsForPrimaryOnly(const QList<CalendarChoice>& calendars)
{
    if (calendars.isEmpty()) return std::nullopt;
    auto kept = std::find_if(calendars.begin(), calendars.end(), [](const auto& c) { return c.primary; });
    if (kept == calendars.end()) kept = calendars.begin();
    QStringList enabled;
    for (const auto& c : calendars)
        if (c.enabled) enabled.append(c.id);
    if (enabled == QStringList { kept->id }) return std::nullopt;
    return QStringList { kept->id };
}

// --- operations ---------------------------------------------------------------------------------

QCoro::Task<QString> GoogleCalendarService::fetchClientId()
{
    const GoogleOAuthClient oauth = m_oauth;
    const QJsonObject request = action(QStringLiteral("config"));
    const QByteArray body = co_await oauth.call(request);
    const QJsonValue clientId = decodeObject(body).value(QStringLiteral("clientId"));
    if (!clientId.isString()) throw DecodingError();
    co_return clientId.toString();
}

QCoro::Task<GoogleCalendarStatus> GoogleCalendarService::exchange(QString code, QString verifier)
{
    QJsonObject body = action(QStringLiteral("exchange"));
    body.insert(QStringLiteral("code"), code);
    body.insert(QStringLiteral("codeVerifier"), verifier);
    const GoogleOAuthClient oauth = m_oauth;
    const QByteArray answer = co_await oauth.call(body);
    const QJsonObject object = decodeObject(answer);
    const QJsonValue count = object.value(QStringLiteral("calendarCount"));
    const QJsonValue email = object.value(QStringLiteral("email"));
    if (!count.isDouble() || count.toDouble() != double(count.toInt())) throw DecodingError();
    std::optional<QString> address;
    if (email.isString()) address = email.toString();
    else if (!email.isUndefined() && !email.isNull()) throw DecodingError();
    co_return Status::connected(address, count.toInt());
}

QCoro::Task<void> GoogleCalendarService::connect()
{
    if (m_status.kind == Status::Kind::Connecting || m_absent) co_return;
    setStatus(Status::of(Status::Kind::Connecting));
    QPointer<GoogleCalendarService> self(this);
    std::optional<QString> clientId;
    try {
        clientId = co_await fetchClientId();
    } catch (...) {
    }
    if (!self) co_return;
    auto fail = [this] {
        m_pendingVerifier.reset();
        m_pendingState.reset();
        setStatus(Status::of(Status::Kind::Disconnected));
        setNotice(startFailedNotice);
    };
    if (!clientId) {
        fail();
        co_return;
    }
    m_pendingVerifier = makeCodeVerifier(m_randomBytes);
    m_pendingState = stateText(makeStateNonce(m_randomBytes));
    const auto url = authorizationURL(*clientId, codeChallenge(*m_pendingVerifier), *m_pendingState);
    if (!url) {
        fail();
        co_return;
    }
    m_browser.open(*url);
    setNotice(browserNotice);
}

QCoro::Task<void> GoogleCalendarService::handleCallback(QUrl url)
{
    if (!isAuthCallbackURL(url)) co_return;
    const QList<QPair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    const auto code = queryItemValue(QStringLiteral("code"), items);
    const auto error = queryItemValue(QStringLiteral("error"), items);
    QPointer<GoogleCalendarService> self(this);

    if (!m_pendingVerifier) {
        // Nothing of ours is pending (a restart, a replay): the account's state is the backend's.
        setNotice(error ? cancelledNotice : notContinuedNotice);
        co_await refreshStatus();
        co_return;
    }
    // Any program can open this address: only the answer to this sign-in carries its state, and
    // anything else must neither use up the verifier nor end the sign-in.
    if (queryItemValue(QStringLiteral("state"), items) != m_pendingState) co_return;
    if (!code) {
        // Any program can open this address; the verifier stays so the real answer still counts.
        setStatus(Status::of(Status::Kind::Disconnected));
        setNotice(error ? cancelledNotice : notContinuedNotice);
        co_return;
    }
    const QString verifier = *m_pendingVerifier;
    m_pendingVerifier.reset();
    m_pendingState.reset();
    std::optional<Status> connected;
    try {
        connected = co_await exchange(*code, verifier);
    } catch (...) {
    }
    if (!self) co_return;
    if (!connected) {
        setStatus(Status::of(Status::Kind::Disconnected));
        setNotice(exchangeFailedNotice);
        co_return;
    }
    setStatus(*connected);
    setNotice(connectedNotice);
    co_await loadCalendars();
}

QCoro::Task<void> GoogleCalendarService::checkOffered()
{
    // A connected account shows the functions are there.
    if (m_askedOffered || !m_sync.isSignedIn() || m_status.kind == Status::Kind::Connected) co_return;
    BackendClient& client = m_sync.client();
    // A hosted backend's answer is never taken for the absence of its calendar functions.
    if (!isOnThisMachine(client.baseUrl())) co_return;
    m_askedOffered = true;
    QPointer<GoogleCalendarService> self(this);
    const QString name = QString::fromLatin1(GoogleOAuthClient::functionName);
    // No action: the question is only whether the function is there, and it starts nothing.
    const std::optional<QJsonValue> body = QJsonValue(QJsonObject());
    bool absent = false;
    try {
        co_await client.invoke(name, body);
    } catch (const FunctionError& error) {
        absent = error.status() == 501;
        // A server's failure says nothing of the function: asked again next time.
        if (!absent && error.status() >= 500 && self) m_askedOffered = false;
    } catch (...) {
        // Unanswered: asked again next time.
        if (self) m_askedOffered = false;
    }
    if (!self || !absent) co_return;
    m_absent = true;
    m_pendingVerifier.reset();
    m_pendingState.reset();
    setNotice(std::nullopt);
    setStatus(Status::of(Status::Kind::Absent));
}

QCoro::Task<void> GoogleCalendarService::refreshStatus()
{
    if (m_absent) {
        setStatus(Status::of(Status::Kind::Absent));
        co_return;
    }
    if (!m_sync.isSignedIn()) {
        setStatus(Status::of(Status::Kind::Disconnected));
        co_return;
    }
    QPointer<GoogleCalendarService> self(this);
    std::optional<Status> status;
    try {
        PostgrestQuery query = m_sync.client().from(QStringLiteral("google_tokens"));
        query.select(QStringLiteral("email, enabled_calendar_ids"));
        const QJsonArray rows = co_await query.rows();
        QList<Status> read;
        for (const QJsonValue& value : rows) {
            if (!value.isObject()) throw DecodingError();
            const QJsonObject row = value.toObject();
            const QJsonValue email = row.value(QStringLiteral("email"));
            const QJsonValue ids = row.value(QStringLiteral("enabled_calendar_ids"));
            std::optional<QString> address;
            if (email.isString()) address = email.toString();
            else if (!email.isUndefined() && !email.isNull()) throw DecodingError();
            int count = 1; // null: the primary calendar alone
            if (ids.isArray()) {
                for (const QJsonValue& id : ids.toArray())
                    if (!id.isString()) throw DecodingError();
                count = int(ids.toArray().size());
            } else if (!ids.isUndefined() && !ids.isNull()) {
                throw DecodingError();
            }
            read.append(Status::connected(address, count));
        }
        status = read.isEmpty() ? Status::of(Status::Kind::Disconnected) : read.first();
    } catch (...) {
        status = Status::of(Status::Kind::Unavailable);
    }
    if (!self) co_return;
    setStatus(*status);
}

QCoro::Task<void> GoogleCalendarService::loadCalendars()
{
    if (m_status.kind != Status::Kind::Connected || m_isLoadingCalendars) co_return;
    setLoadingCalendars(true);
    QPointer<GoogleCalendarService> self(this);
    const int choicesBefore = m_choicesMade;
    std::optional<QList<CalendarChoice>> loaded;
    try {
        const GoogleOAuthClient oauth = m_oauth;
        const QJsonObject request = action(QStringLiteral("calendars"));
        const QByteArray body = co_await oauth.call(request);
        const QJsonValue list = decodeObject(body).value(QStringLiteral("calendars"));
        if (!list.isArray()) throw DecodingError();
        QList<CalendarChoice> choices;
        for (const QJsonValue& value : list.toArray()) {
            auto choice = value.isObject() ? CalendarChoice::fromJson(value.toObject()) : std::nullopt;
            if (!choice) throw DecodingError();
            choices.append(*choice);
        }
        loaded = choices;
    } catch (...) {
    }
    if (!self) co_return;
    if (loaded && m_choicesMade == choicesBefore) setCalendars(*loaded);
    setLoadingCalendars(false);
}

QCoro::Task<void> GoogleCalendarService::toggleCalendar(QString id)
{
    const auto ids = enabledIdsAfterToggle(id, calendars());
    if (!ids) {
        setNotice(lastCalendarNotice);
        co_return;
    }
    co_await saveEnabledCalendarIds(*ids);
}

QCoro::Task<void> GoogleCalendarService::enableAllCalendars()
{
    const auto ids = enabledIdsForAll(calendars());
    if (ids) co_await saveEnabledCalendarIds(*ids);
}

QCoro::Task<void> GoogleCalendarService::keepOnlyPrimaryCalendar()
{
    const auto ids = enabledIdsForPrimaryOnly(calendars());
    if (ids) co_await saveEnabledCalendarIds(*ids);
}

QCoro::Task<void> GoogleCalendarService::saveEnabledCalendarIds(QStringList ids)
{
    const QList<CalendarChoice> previous = calendars();
    QList<CalendarChoice> applied = previous;
    for (auto& c : applied)
        c.enabled = ids.contains(c.id);
    ++m_choicesMade;
    setCalendars(applied);

    QPointer<GoogleCalendarService> self(this);
    bool saved = false;
    try {
        const AuthSession session = co_await m_sync.client().session();
        if (!self) co_return;
        QJsonObject body;
        body.insert(QStringLiteral("enabled_calendar_ids"), QJsonArray::fromStringList(ids));
        PostgrestQuery query = m_sync.client().from(QStringLiteral("google_tokens"));
        query.update(body).eq(QStringLiteral("user_id"), canonicalUuidText(session.user.id));
        co_await query.execute();
        saved = true;
    } catch (...) {
    }
    if (!self) co_return;
    if (!saved) {
        setCalendars(previous);
        setNotice(saveFailedNotice);
        co_return;
    }
    if (m_status.kind == Status::Kind::Connected) setStatus(Status::connected(m_status.email, int(ids.size())));
    ++m_savedPulse;
    Q_EMIT savedPulseChanged();
}

void GoogleCalendarService::startConnect() { spawn(connect()); }
void GoogleCalendarService::startLoadCalendars() { spawn(loadCalendars()); }
void GoogleCalendarService::startToggle(const QString& id) { spawn(toggleCalendar(id)); }
void GoogleCalendarService::startEnableAll() { spawn(enableAllCalendars()); }
void GoogleCalendarService::startKeepOnlyPrimary() { spawn(keepOnlyPrimaryCalendar()); }

} // namespace corvel
