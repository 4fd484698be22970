#include "ai/AISidebarModel.h"

#include "ai/LocalAIRunner.h"
#include "core/Clock.h"
#include "core/Error.h"
#include "core/Task.h"

#include <QPointer>

#include <algorithm>

namespace corvel {

namespace {

const QString connectedStatusText = QStringLiteral("connected");

// Orange below a fifth of the allowance; the reading is not clamped for this test.
bool isLow(const AITelemetry::Window& window)
{
    return 100.0 - window.usedPercent < 20.0;
}

} // namespace

bool isExecutorOnline(const AIExecutorInfo& executor, const QDateTime& now)
{
    if (executor.revokedAt || !executor.lastSeenAt) return false;
    const auto seen = parseAITime(*executor.lastSeenAt);
    if (!seen) return false;
    return seen->msecsTo(now) < 45'000;
}

bool isConnectionUsable(const AIConnectionInfo& connection, const QDateTime& now)
{
    return isExecutorOnline(connection.executor, now) && connection.status == connectedStatusText;
}

bool canSelectConnection(const AIConnectionInfo& connection, const QDateTime& now)
{
    return isConnectionUsable(connection, now) && connection.billingMode == QStringLiteral("subscription");
}

AISidebarModel::AISidebarModel(LocalAIRunner& runner, AIAccountClient client, const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_runner(runner)
    , m_client(std::move(client))
    , m_clock(clock)
    , m_refresh(reloadInterval, [this] { return reload(); })
{
    connect(&m_runner, &LocalAIRunner::runningChanged, this, &AISidebarModel::changed);
    connect(&m_runner, &LocalAIRunner::busyChanged, this, &AISidebarModel::changed);
}

QDateTime AISidebarModel::now() const
{
    return m_clock.now();
}

QCoro::Task<void> AISidebarModel::reload()
{
    QPointer self(this);
    const AIAccountClient client = m_client;
    try {
        AIAccountSnapshot snapshot = co_await client.list();
        if (!self) co_return;
        m_snapshot = std::move(snapshot);
        m_error.reset();
        m_serviceAbsent = false;
    } catch (...) {
        if (!self) co_return;
        m_error = describe(std::current_exception());
        m_serviceAbsent = isServiceAbsentAfter(std::current_exception(), m_serviceAbsent);
    }
    Q_EMIT changed();
}

QCoro::Task<void> AISidebarModel::perform(std::function<QCoro::Task<void>(const AIAccountClient&)> request)
{
    if (m_busy) co_return;
    m_busy = true;
    Q_EMIT changed();
    QPointer self(this);
    const AIAccountClient client = m_client;
    try {
        co_await request(client);
        if (!self) co_return;
        co_await reload();
    } catch (...) {
        if (!self) co_return;
        m_error = describe(std::current_exception());
    }
    if (!self) co_return;
    m_busy = false;
    Q_EMIT changed();
}

QCoro::Task<void> AISidebarModel::select(QString connectionId)
{
    // Named, not a temporary: GCC 12 mishandles temporaries inside co_await.
    std::function<QCoro::Task<void>(const AIAccountClient&)> request
        = [connectionId](const AIAccountClient& client) { return client.select(connectionId); };
    co_await perform(std::move(request));
}

QCoro::Task<void> AISidebarModel::setModel(QString connectionId, QString model)
{
    std::function<QCoro::Task<void>(const AIAccountClient&)> request
        = [connectionId, model](const AIAccountClient& client) { return client.setModel(connectionId, model); };
    co_await perform(std::move(request));
}

QCoro::Task<void> AISidebarModel::startLocalAIAndReload()
{
    QPointer self(this);
    QPointer runner(&m_runner);
    co_await m_runner.start();
    if (!self || !runner) co_return;
    co_await reload();
}

void AISidebarModel::openSettings()
{
    setExpanded(false);
    Q_EMIT settingsRequested();
}

void AISidebarModel::selectConnection(const QString& connectionId)
{
    spawn(select(connectionId));
}

void AISidebarModel::chooseModel(const QString& connectionId, const QString& model)
{
    spawn(setModel(connectionId, model));
}

void AISidebarModel::startLocalAI()
{
    spawn(startLocalAIAndReload());
}

void AISidebarModel::setExpanded(bool expanded)
{
    if (m_expanded == expanded) return;
    m_expanded = expanded;
    Q_EMIT changed();
}

std::optional<AIConnectionInfo> AISidebarModel::primaryConnection() const
{
    if (!m_snapshot || !m_snapshot->primaryConnectionId) return std::nullopt;
    for (const auto& connection : m_snapshot->connections)
        if (connection.id == *m_snapshot->primaryConnectionId) return connection;
    return std::nullopt;
}

QString AISidebarModel::title() const
{
    if (m_serviceAbsent) return QStringLiteral("이 서버에는 AI가 없어요");
    const auto primary = primaryConnection();
    if (!primary) return QStringLiteral("AI 연결 필요");
    return primary->providerDisplayName() + QStringLiteral(" · ") + primary->selectedModelLabel();
}

QString AISidebarModel::statusLine() const
{
    const auto primary = primaryConnection();
    if (!primary) return m_snapshot ? QStringLiteral("AI를 연결해 주세요") : QStringLiteral("연결 확인 중");
    const QDateTime t = now();
    if (!isExecutorOnline(primary->executor, t)) return QStringLiteral("AI가 꺼져 있어요");
    if (primary->status != connectedStatusText) return QStringLiteral("다시 연결해 주세요");
    if (const auto window = primary->shownUsageWindow(t))
        return window->remainingText() + (primary->isUsageStale(t) ? QStringLiteral(" · 이전 조회") : QString());
    if (primary->provider == QLatin1String("claude")) return QStringLiteral("응답 후 사용량 갱신");
    return QStringLiteral("사용량 확인 중");
}

QString AISidebarModel::cardStatusText() const
{
    if (m_serviceAbsent) return QStringLiteral("이 컴퓨터의 서버로 쓰는 중");
    return m_error ? QStringLiteral("연결 확인 필요") : statusLine();
}

bool AISidebarModel::statusWarning() const
{
    const auto primary = primaryConnection();
    if (!primary) return false;
    if (!isExecutorOnline(primary->executor, now())) return true;
    return primary->status != connectedStatusText;
}

QString AISidebarModel::accessibleLabel() const
{
    const auto primary = primaryConnection();
    return QStringLiteral("연산 AI와 모델 선택. ") + (primary ? primary->providerDisplayName() : QStringLiteral("AI 연결 필요"))
        + QStringLiteral(". ") + statusLine();
}

bool AISidebarModel::showsUsageBar() const
{
    const auto primary = primaryConnection();
    const QDateTime t = now();
    return primary && isExecutorOnline(primary->executor, t) && primary->shownUsageWindow(t).has_value();
}

double AISidebarModel::usageBarValue() const
{
    const auto primary = primaryConnection();
    const auto window = primary ? primary->shownUsageWindow(now()) : std::nullopt;
    return window ? window->remainingPercent() : 0.0;
}

bool AISidebarModel::usageBarLow() const
{
    const auto primary = primaryConnection();
    const auto window = primary ? primary->shownUsageWindow(now()) : std::nullopt;
    return window && isLow(*window);
}

QString AISidebarModel::usageBarHelp() const
{
    const auto primary = primaryConnection();
    const auto window = primary ? primary->shownUsageWindow(now()) : std::nullopt;
    return window ? window->caption() + QStringLiteral(" 남은 사용량") : QString();
}

QList<AISidebarModel::Row> AISidebarModel::rows() const
{
    QList<Row> result;
    if (!m_snapshot) return result;
    QList<AIConnectionInfo> listed;
    for (const auto& connection : m_snapshot->connections)
        if (!connection.executor.revokedAt) listed.append(connection);
    std::stable_sort(listed.begin(), listed.end(),
                     [](const AIConnectionInfo& a, const AIConnectionInfo& b) { return a.id < b.id; });

    const auto primaryId = primaryConnection() ? m_snapshot->primaryConnectionId : std::nullopt;
    const QDateTime t = now();
    for (const auto& c : listed) {
        Row row;
        row.id = c.id;
        row.isCodex = c.provider == QLatin1String("codex");
        row.providerName = c.providerDisplayName();
        const bool usable = isConnectionUsable(c, t);
        row.stateText = usable ? QStringLiteral("연결됨") : QStringLiteral("연결 필요");
        row.isPrimary = primaryId && *primaryId == c.id;
        row.selectable = !m_busy && canSelectConnection(c, t);
        row.executorName = c.executor.name;
        if (row.isPrimary) {
            row.showsModelPicker = true;
            row.modelOptions = c.modelOptions();
            const QString chosen = c.selectedModel.value_or(QString());
            for (int i = 0; i < row.modelOptions.size(); ++i)
                if (row.modelOptions[i].value == chosen) {
                    row.selectedModelIndex = i;
                    break;
                }
            row.modelPickerEnabled = !m_busy && usable;
            row.showsClaudeNote = c.provider == QLatin1String("claude");
        }
        result.append(row);
    }
    return result;
}

QVariantList AISidebarModel::rowsVariant() const
{
    QVariantList list;
    for (const Row& row : rows()) {
        QVariantList options;
        for (const auto& option : row.modelOptions)
            options.append(QVariantMap{{QStringLiteral("label"), option.label}, {QStringLiteral("value"), option.value}});
        list.append(QVariantMap{{QStringLiteral("id"), row.id},
                                {QStringLiteral("isCodex"), row.isCodex},
                                {QStringLiteral("providerName"), row.providerName},
                                {QStringLiteral("stateText"), row.stateText},
                                {QStringLiteral("isPrimary"), row.isPrimary},
                                {QStringLiteral("selectable"), row.selectable},
                                {QStringLiteral("executorName"), row.executorName},
                                {QStringLiteral("showsModelPicker"), row.showsModelPicker},
                                {QStringLiteral("modelOptions"), options},
                                {QStringLiteral("selectedModelIndex"), row.selectedModelIndex},
                                {QStringLiteral("modelPickerEnabled"), row.modelPickerEnabled},
                                {QStringLiteral("showsClaudeNote"), row.showsClaudeNote}});
    }
    return list;
}

QString AISidebarModel::emptyUsageNote() const
{
    const auto primary = primaryConnection();
    if (!primary) return {};
    const bool hasWindows = primary->telemetry && primary->telemetry->usage && !primary->telemetry->usage->windows.isEmpty();
    return hasWindows ? QString() : primary->emptyUsageNote();
}

QList<AISidebarModel::WindowRow> AISidebarModel::windows() const
{
    QList<WindowRow> result;
    const auto primary = primaryConnection();
    if (!primary || !primary->telemetry || !primary->telemetry->usage) return result;
    const QDateTime t = now();
    for (const auto& w : primary->telemetry->usage->windows) {
        WindowRow row;
        row.caption = w.caption();
        row.valueText = w.valueText(t);
        row.showsBar = !w.hasReset(t);
        row.remainingPercent = w.remainingPercent();
        row.low = isLow(w);
        if (w.resetsAt) row.resetText = w.resetText();
        result.append(row);
    }
    return result;
}

QVariantList AISidebarModel::windowsVariant() const
{
    QVariantList list;
    for (const WindowRow& w : windows())
        list.append(QVariantMap{{QStringLiteral("caption"), w.caption},
                                {QStringLiteral("valueText"), w.valueText},
                                {QStringLiteral("showsBar"), w.showsBar},
                                {QStringLiteral("remainingPercent"), w.remainingPercent},
                                {QStringLiteral("low"), w.low},
                                {QStringLiteral("resetText"), w.resetText}});
    return list;
}

QString AISidebarModel::observedText() const
{
    const auto primary = primaryConnection();
    if (!primary || !primary->usageObservedAt()) return {};
    return primary->observedText(now());
}

QUrl AISidebarModel::usagePage() const
{
    const auto primary = primaryConnection();
    return primary ? usagePageAddress(primary->provider) : QUrl();
}

QString AISidebarModel::localButtonTitle() const
{
    return m_runner.running() ? QStringLiteral("켜져 있어요") : QStringLiteral("AI 켜기");
}

bool AISidebarModel::localButtonEnabled() const
{
    return !m_runner.running() && !m_runner.busy();
}

} // namespace corvel
