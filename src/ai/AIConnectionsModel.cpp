#include "ai/AIConnectionsModel.h"

#include "ai/LocalAIRunner.h"
#include "core/Error.h"
#include "core/Task.h"
#include "core/UserDefaults.h"


namespace corvel {

namespace {

const QString connectedStatus = QStringLiteral("connected");

AIConnectionControl button(QString title, QString action, bool enabled)
{
    return {AIConnectionControl::Kind::Button, std::move(title), std::move(action), enabled};
}

AIConnectionControl textControl(QString title)
{
    return {AIConnectionControl::Kind::Text, std::move(title), {}, false};
}

} // namespace

AIConnectionRow AIConnectionRow::make(const AIConnectionInfo& c, const std::optional<QString>& primaryId, bool busy)
{
    AIConnectionRow row;
    row.id = c.id;
    row.servedByCloud = c.executor.location == QLatin1String("cloud");
    row.providerName = c.providerDisplayName();
    row.isPrimary = primaryId && *primaryId == c.id;

    const bool subscription = c.billingMode == QStringLiteral("subscription");
    const bool isCodex = c.provider == QLatin1String("codex");
    const bool onMac = c.executor.location == QLatin1String("mac");
    if (c.status == connectedStatus) {
        // The one in use already says "사용 중"; choosing it again would do nothing.
        if (!row.isPrimary)
            row.controls.append(button(QStringLiteral("이 AI 사용"), QStringLiteral("select"), !busy && subscription));
        row.controls.append(button(QStringLiteral("연결 해제"), QStringLiteral("logout"), !busy));
        if (row.isPrimary) row.controls.append(button(QStringLiteral("응답 테스트"), QStringLiteral("infer"), !busy));
    } else if (c.status == QLatin1String("connecting")) {
        row.controls.append(textControl(QStringLiteral("인증 대기 중")));
        row.controls.append(button(QStringLiteral("취소"), QStringLiteral("cancel_login"), !busy));
    } else if (c.status == QLatin1String("disconnecting")) {
        row.controls.append(textControl(QStringLiteral("연결 해제 중")));
        row.controls.append(button(QStringLiteral("취소"), QStringLiteral("cancel_login"), !busy));
    } else {
        const bool claudeInCloud = c.provider == QLatin1String("claude") && !onMac;
        row.controls.append(button(isCodex || onMac ? QStringLiteral("연결하기") : QStringLiteral("준비 중"),
                                   QStringLiteral("login"), !busy && !claudeInCloud));
    }

    if (row.isPrimary) {
        row.showsModelPicker = true;
        row.modelPickerEnabled = !busy;
        // Unlike the sidebar's picker, a chosen model without an entry of its own gets none here.
        row.modelOptions.append({QStringLiteral("기본 모델"), QString()});
        if (c.telemetry) {
            for (const auto& model : c.telemetry->models) row.modelOptions.append({model.name, model.id});
        }
        const QString chosen = c.selectedModel.value_or(QString());
        for (int i = 0; i < row.modelOptions.size(); ++i) {
            if (row.modelOptions[i].value == chosen) {
                row.selectedModelIndex = i;
                break;
            }
        }
    }

    row.executorLine = c.executor.name + QStringLiteral(" · ")
        + (row.servedByCloud ? QStringLiteral("모든 기기에서 사용") : QStringLiteral("컴퓨터 실행 중 사용"));
    if (c.accountLabel)
        row.accountLine = *c.accountLabel + QStringLiteral(" · ") + (subscription ? QStringLiteral("내 구독") : QStringLiteral("API 과금"));
    if (c.provider == QLatin1String("claude") && c.status != connectedStatus)
        row.claudeNote = QStringLiteral("공식 Claude Code에서 로그인해야 해요. 모바일 직접 연결은 준비 중이에요.");
    return row;
}

QVariantMap AIConnectionRow::toVariant() const
{
    QVariantList controlList;
    for (const auto& control : controls) {
        controlList.append(QVariantMap{{QStringLiteral("isButton"), control.kind == AIConnectionControl::Kind::Button},
                                       {QStringLiteral("title"), control.title},
                                       {QStringLiteral("action"), control.action},
                                       {QStringLiteral("enabled"), control.enabled}});
    }
    QVariantList options;
    for (const auto& option : modelOptions)
        options.append(QVariantMap{{QStringLiteral("label"), option.label}, {QStringLiteral("value"), option.value}});
    return {{QStringLiteral("id"), id},
            {QStringLiteral("servedByCloud"), servedByCloud},
            {QStringLiteral("providerName"), providerName},
            {QStringLiteral("isPrimary"), isPrimary},
            {QStringLiteral("controls"), controlList},
            {QStringLiteral("showsModelPicker"), showsModelPicker},
            {QStringLiteral("modelOptions"), options},
            {QStringLiteral("selectedModelIndex"), selectedModelIndex},
            {QStringLiteral("modelPickerEnabled"), modelPickerEnabled},
            {QStringLiteral("executorLine"), executorLine},
            {QStringLiteral("accountLine"), accountLine},
            {QStringLiteral("claudeNote"), claudeNote}};
}

AIConnectionsModel::AIConnectionsModel(LocalAIRunner& runner, AIAccountClient client, UserDefaults& defaults,
                                       QObject* parent)
    : AIConnectionsModel(runner, std::move(client), defaults, NodeDetector(), parent)
{
}

AIConnectionsModel::AIConnectionsModel(LocalAIRunner& runner, AIAccountClient client, UserDefaults& defaults,
                                       NodeDetector detectNode, QObject* parent)
    : AIConnectionsModel(runner, std::move(client), defaults, timerSleeper(),
                         detectNode ? std::move(detectNode) : NodeDetector([] { return NodeRuntime::detect(); }),
                         UrlOpener::system(), parent)
{
}

AIConnectionsModel::AIConnectionsModel(LocalAIRunner& runner, AIAccountClient client, UserDefaults& defaults,
                                       Sleeper sleep, NodeDetector detectNode, UrlOpener& openUrl, QObject* parent)
    : QObject(parent)
    , m_runner(runner)
    , m_client(std::move(client))
    , m_defaults(defaults)
    , m_sleep(std::move(sleep))
    , m_detectNode(std::move(detectNode))
    , m_openUrl(openUrl)
    , m_refresh(reloadInterval, [this] { return reloadAccount(); })
{
    connect(&m_runner, &LocalAIRunner::runningChanged, this, &AIConnectionsModel::changed);
    connect(&m_runner, &LocalAIRunner::busyChanged, this, &AIConnectionsModel::changed);
    connect(&m_runner, &LocalAIRunner::messageChanged, this, &AIConnectionsModel::changed);
}

AIConnectionsModel::~AIConnectionsModel() = default;

void AIConnectionsModel::appear()
{
    // Detection runs beside the first reload: a slow login shell must not hold the list back.
    if (!m_refresh.onScreen() && !m_nodeStatus && !m_detecting) spawn(recheckNodeNow());
    m_refresh.appear();
}

void AIConnectionsModel::disappear()
{
    m_refresh.disappear();
}

QCoro::Task<void> AIConnectionsModel::reloadAccount()
{
    QPointer self(this);
    const AIAccountClient client = m_client;
    try {
        AIAccountSnapshot snapshot = co_await client.list();
        if (!self) co_return;
        if (m_loginConnectionId) {
            const auto& connections = snapshot.connections;
            const auto pending = std::find_if(connections.begin(), connections.end(),
                                              [&](const AIConnectionInfo& c) { return c.id == *m_loginConnectionId; });
            if (pending == connections.end() || pending->status != QLatin1String("connecting")) clearLogin();
        }
        m_snapshot = std::move(snapshot);
        m_loadFailed = false;
        m_serviceAbsent = false;
        Q_EMIT changed();
    } catch (...) {
        if (self) {
            m_loadFailed = true;
            m_serviceAbsent = isServiceAbsentAfter(std::current_exception(), m_serviceAbsent);
            setMessage(describe(std::current_exception()));
        }
    }
}

QCoro::Task<void> AIConnectionsModel::perform(std::function<QCoro::Task<void>(const AIAccountClient&)> request)
{
    if (m_busy) co_return;
    setBusy(true);
    QPointer self(this);
    const AIAccountClient client = m_client;
    try {
        co_await request(client);
        if (!self) co_return;
        co_await reloadAccount();
    } catch (...) {
        if (self) setMessage(describe(std::current_exception()));
    }
    if (self) setBusy(false);
}

QCoro::Task<void> AIConnectionsModel::select(QString connectionId)
{
    // Named, not a temporary: GCC 12 mishandles temporaries inside co_await.
    std::function<QCoro::Task<void>(const AIAccountClient&)> request
        = [connectionId](const AIAccountClient& client) { return client.select(connectionId); };
    co_await perform(std::move(request));
}

QCoro::Task<void> AIConnectionsModel::setModel(QString connectionId, QString model)
{
    std::function<QCoro::Task<void>(const AIAccountClient&)> request
        = [connectionId, model](const AIAccountClient& client) { return client.setModel(connectionId, model); };
    co_await perform(std::move(request));
}

QCoro::Task<void> AIConnectionsModel::runCommand(QString kind, QString connectionId)
{
    if (m_busy) co_return;
    setBusy(true);
    QPointer self(this);
    const AICommandRunner runner(m_client, m_sleep);
    try {
        // Not tied to the view being on screen: only the model's end calls the command off.
        // (Named, not a temporary: GCC 12 mishandles temporaries inside co_await.)
        std::function<bool()> cancelled = [self] { return self.isNull(); };
        const auto result = co_await runner.run(kind, connectionId, std::move(cancelled));
        if (!self) co_return;
        if (kind == QLatin1String("infer")) {
            setMessage(inferSuccessMessage(result));
        } else if (kind == QLatin1String("login")) {
            if (const auto prompt = loginPrompt(result)) {
                m_userCode = prompt->userCode;
                m_loginURL = prompt->loginURL;
                m_loginConnectionId = connectionId;
                Q_EMIT changed();
            }
        }
        co_await reloadAccount();
    } catch (...) {
        if (self) setMessage(describe(std::current_exception()));
    }
    if (self) setBusy(false);
}

void AIConnectionsModel::toggleLocalAI()
{
    if (m_runner.running()) {
        m_defaults.setBool(LocalAIRunner::enabledKey, false);
        m_runner.stop();
        return;
    }
    spawn(startLocalAIAndReload());
}

QCoro::Task<void> AIConnectionsModel::startLocalAIAndReload()
{
    QPointer self(this);
    QPointer runner(&m_runner);
    co_await m_runner.start();
    if (!self || !runner) co_return;
    co_await reloadAccount();
}

void AIConnectionsModel::recheckNode()
{
    spawn(recheckNodeNow());
}

QCoro::Task<void> AIConnectionsModel::recheckNodeNow()
{
    QPointer self(this);
    m_detecting = true;
    const NodeDetector detect = m_detectNode;
    const NodeRuntime::Status status = co_await detect();
    if (!self) co_return;
    m_detecting = false;
    m_nodeStatus = status;
    Q_EMIT changed();
}

void AIConnectionsModel::askConfirmation(const QString& kind, const QString& connectionId)
{
    m_target = connectionId;
    m_confirmation = kind;
    Q_EMIT changed();
}

void AIConnectionsModel::confirmPendingCommand()
{
    if (m_target && m_confirmation) spawn(runCommand(*m_confirmation, *m_target));
    dismissConfirmation();
}

void AIConnectionsModel::dismissConfirmation()
{
    if (!m_confirmation) return;
    m_confirmation.reset();
    Q_EMIT changed();
}

void AIConnectionsModel::trigger(const QString& action, const QString& connectionId)
{
    if (action == QLatin1String("select")) {
        spawn(select(connectionId));
    } else if (action == QLatin1String("login") || action == QLatin1String("logout")) {
        askConfirmation(action, connectionId);
    } else if (action == QLatin1String("infer") || action == QLatin1String("cancel_login")) {
        spawn(runCommand(action, connectionId));
    }
}

void AIConnectionsModel::chooseModel(const QString& connectionId, const QString& model)
{
    spawn(setModel(connectionId, model));
}

void AIConnectionsModel::openLoginPage()
{
    if (m_loginURL) m_openUrl.open(*m_loginURL);
}

QList<AIConnectionRow> AIConnectionsModel::rows() const
{
    QList<AIConnectionRow> result;
    if (!m_snapshot) return result;
    for (const auto& connection : m_snapshot->connections) {
        if (connection.executor.revokedAt) continue;
        result.append(AIConnectionRow::make(connection, m_snapshot->primaryConnectionId, m_busy));
    }
    return result;
}

QVariantList AIConnectionsModel::rowsVariant() const
{
    QVariantList list;
    for (const auto& row : rows()) list.append(row.toVariant());
    return list;
}

QString AIConnectionsModel::localToggleTitle() const
{
    return m_runner.running() ? QStringLiteral("AI 끄기") : QStringLiteral("AI 켜기");
}

bool AIConnectionsModel::localToggleEnabled() const
{
    return !m_runner.busy() && !showsNodeNotice();
}

bool AIConnectionsModel::showsNodeNotice() const
{
    return m_nodeStatus && !m_nodeStatus->isReady();
}

QString AIConnectionsModel::nodeNoticeMessage() const
{
    return m_nodeStatus ? m_nodeStatus->userMessage().value_or(QString()) : QString();
}

QString AIConnectionsModel::runnerMessage() const
{
    return m_runner.message().value_or(QString());
}

bool AIConnectionsModel::showsEmptyHint() const
{
    return m_snapshot && m_snapshot->connections.isEmpty();
}

QString AIConnectionsModel::confirmationTitle() const
{
    return confirmationDestructive() ? QStringLiteral("이 AI 연결을 해제할까요?")
                                                     : QStringLiteral("내 구독으로 연결할까요?");
}

QString AIConnectionsModel::confirmationMessage() const
{
    return confirmationDestructive()
        ? QStringLiteral("같은 Corvel 계정의 다른 기기에도 영향을 줘요. 기본 AI로 자동 전환하지 않아요.")
        : QStringLiteral("질문과 필요한 활동 기록이 AI로 전송되고 내 구독 한도를 사용해요. 로그인 정보는 공식 AI 도구가 관리해요.");
}

void AIConnectionsModel::setBusy(bool busy)
{
    if (m_busy == busy) return;
    m_busy = busy;
    Q_EMIT changed();
}

void AIConnectionsModel::setMessage(const QString& message)
{
    m_message = message;
    Q_EMIT changed();
}

void AIConnectionsModel::clearLogin()
{
    m_userCode.reset();
    m_loginURL.reset();
    m_loginConnectionId.reset();
}

} // namespace corvel
