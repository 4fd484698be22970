#include "settings/PermissionsViewModel.h"

#include "core/Task.h"
#include "platform/BrowserLinkProbe.h"
#include "platform/DesktopSettingsOpener.h"
#include "platform/PermissionProbing.h"
#include "platform/PermissionRequesting.h"
#include "collect/PermissionMonitor.h"
#include "settings/PermissionTexts.h"

#include <QPointer>

namespace corvel {

int PermissionRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PermissionRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const PermissionRow& row = m_rows.at(index.row());
    const PermissionRowTexts texts = permissionRowTexts(row.kind, row.granted, m_desktop);
    switch (role) {
    case KindRole: return toWire(row.kind);
    case GrantedRole: return row.granted;
    case IconRole: return texts.icon;
    case IconToneRole: return texts.iconTone;
    case TitleRole: return texts.title;
    case StateRole: return texts.state;
    case StateToneRole: return texts.stateTone;
    case DescriptionRole: return texts.description;
    case ButtonRole: return texts.button;
    }
    return {};
}

QHash<int, QByteArray> PermissionRowsModel::roleNames() const
{
    return {{KindRole, "kind"},         {GrantedRole, "granted"},     {IconRole, "icon"},
            {IconToneRole, "iconTone"}, {TitleRole, "title"},         {StateRole, "stateText"},
            {StateToneRole, "stateTone"}, {DescriptionRole, "description"}, {ButtonRole, "buttonTitle"}};
}

void PermissionRowsModel::assign(const QList<PermissionRow>& rows)
{
    // The kinds never change order: rows are added once, then only their state changes.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i < m_rows.size()) {
            if (m_rows.at(i) == rows.at(i)) continue;
            m_rows[i] = rows.at(i);
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
        } else {
            beginInsertRows({}, int(i), int(i));
            m_rows.append(rows.at(i));
            endInsertRows();
        }
    }
    if (m_rows.size() > rows.size()) {
        beginRemoveRows({}, int(rows.size()), int(m_rows.size()) - 1);
        m_rows.resize(rows.size());
        endRemoveRows();
    }
}

PermissionsViewModel::PermissionsViewModel(PermissionProbing& probe, BrowserLinkProbe& browserProbe,
                                           DesktopSettingsOpener& opener, PermissionRequesting& requester, Desktop desktop,
                                           QObject* parent)
    : QObject(parent)
    , m_probe(probe)
    , m_browserProbe(browserProbe)
    , m_opener(opener)
    , m_requester(requester)
    , m_desktop(desktop)
{
    m_rows.setDesktop(desktop);
    m_ticker.setInterval(tickInterval);
    connect(&m_ticker, &QTimer::timeout, this, &PermissionsViewModel::tick);
}

bool PermissionsViewModel::readsNothingHere() const
{
    return readsNothingOn(m_desktop);
}

QString PermissionsViewModel::unsupportedDesktopMessage()
{
    return corvel::unsupportedDesktopMessage();
}

QCoro::Task<void> PermissionsViewModel::refresh()
{
    QPointer<PermissionsViewModel> self(this);
    QList<PermissionRow> rows;
    for (const auto kind : {PermissionKind::screenRecording, PermissionKind::accessibility}) {
        const bool granted = co_await m_probe.currentStatus(kind);
        if (!self) co_return;
        rows.append({kind, granted});
    }
    m_rows.assign(rows);
    const auto link = co_await m_browserProbe.status();
    if (!self) co_return;
    if (m_browserLink == link) co_return;
    m_browserLink = link;
    Q_EMIT browserLinkChanged();
}

void PermissionsViewModel::appear()
{
    spawn(refresh());
    m_ticker.start();
}

void PermissionsViewModel::disappear()
{
    m_ticker.stop();
}

void PermissionsViewModel::tick()
{
    spawn(refresh());
}

void PermissionsViewModel::openSettings()
{
    m_opener.open();
}

void PermissionsViewModel::grant(const QString& kind)
{
    const auto permission = permissionKindFromWire(kind);
    if (!permission || !grantsInApp(m_desktop)) {
        m_opener.open();
        return;
    }
    m_requester.request(*permission);
    // The answer shows at the next look, sooner than the 3 s beat.
    spawn(refresh());
}

QVariantMap PermissionsViewModel::browserRow(int link, bool isConnecting) const
{
    const auto texts = browserRowTexts(BrowserURLReader::AutomationLinkStatus(link), isConnecting);
    return {{QStringLiteral("icon"), texts.icon},
            {QStringLiteral("iconTone"), texts.iconTone},
            {QStringLiteral("title"), texts.title},
            {QStringLiteral("stateText"), texts.state},
            {QStringLiteral("stateTone"), texts.stateTone},
            {QStringLiteral("description"), texts.description},
            {QStringLiteral("buttonTitle"), texts.button},
            {QStringLiteral("buttonEnabled"), texts.buttonEnabled}};
}

PermissionBannerModel::PermissionBannerModel(PermissionMonitor& monitor, DesktopSettingsOpener& opener,
                                             PermissionRequesting& requester, Desktop desktop, QObject* parent)
    : QObject(parent)
    , m_monitor(monitor)
    , m_opener(opener)
    , m_requester(requester)
    , m_desktop(desktop)
{
    connect(&m_monitor, &PermissionMonitor::statusChanged, this, &PermissionBannerModel::changed);
}

bool PermissionBannerModel::shown() const
{
    return permissionNotice(m_monitor.status(), m_desktop).has_value();
}

QString PermissionBannerModel::title() const
{
    const auto notice = permissionNotice(m_monitor.status(), m_desktop);
    return notice ? notice->title : QString();
}

QString PermissionBannerModel::detail() const
{
    const auto notice = permissionNotice(m_monitor.status(), m_desktop);
    return notice ? notice->detail : QString();
}

bool PermissionBannerModel::offersSettings() const
{
    const auto notice = permissionNotice(m_monitor.status(), m_desktop);
    return notice && notice->offersSettings;
}

void PermissionBannerModel::openSettings()
{
    if (!grantsInApp(m_desktop)) {
        m_opener.open();
        return;
    }
    // The strip names the first missing permission: its grant.
    const PermissionStatus status = m_monitor.status();
    if (!status.screenRecording) m_requester.request(PermissionKind::screenRecording);
    else if (!status.accessibility) m_requester.request(PermissionKind::accessibility);
}

} // namespace corvel
