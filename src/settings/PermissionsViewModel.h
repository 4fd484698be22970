#pragma once

#include "platform/BrowserURLReader.h"
#include "platform/SessionDesktop.h"
#include "platform/PermissionStatus.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QTimer>
#include <QVariantMap>

#include <chrono>


namespace corvel {

class BrowserLinkProbe;
class DesktopSettingsOpener;
class PermissionMonitor;
class PermissionProbing;
class PermissionRequesting;

struct PermissionRow {
    PermissionKind kind = PermissionKind::screenRecording;
    bool granted = false;
    bool operator==(const PermissionRow&) const = default;
};

// The permission rows of the settings card, changed row by row.
class PermissionRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the permissions model")

public:
    enum Role { KindRole = Qt::UserRole + 1, GrantedRole, IconRole, IconToneRole, TitleRole, StateRole,
                StateToneRole, DescriptionRole, ButtonRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<PermissionRow>& rows() const { return m_rows; }
    void assign(const QList<PermissionRow>& rows);
    void setDesktop(Desktop desktop) { m_desktop = desktop; }

private:
    QList<PermissionRow> m_rows;
    Desktop m_desktop = Desktop::X11;
};

// The permissions tab: one row per permission and the browser link, looked at again every 3 s
// while shown. Main thread; the probes run off it.
class PermissionsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the settings page")

    Q_PROPERTY(corvel::PermissionRowsModel* rows READ rowsModel CONSTANT)
    Q_PROPERTY(int browserLink READ browserLinkValue NOTIFY browserLinkChanged)
    Q_PROPERTY(bool readsNothingHere READ readsNothingHere CONSTANT)
    Q_PROPERTY(QString unsupportedDesktopMessage READ unsupportedDesktopMessage CONSTANT)

public:
    static constexpr std::chrono::milliseconds tickInterval{3000};

    // `requester` grants where the app itself can (grantsInApp); elsewhere the opener shows the
    // desktop's settings.
    PermissionsViewModel(PermissionProbing& probe, BrowserLinkProbe& browserProbe, DesktopSettingsOpener& opener,
                         PermissionRequesting& requester, Desktop desktop, QObject* parent = nullptr);

    PermissionRowsModel* rowsModel() { return &m_rows; }
    const QList<PermissionRow>& rows() const { return m_rows.rows(); }
    BrowserURLReader::AutomationLinkStatus browserLink() const { return m_browserLink; }
    int browserLinkValue() const { return int(m_browserLink); }
    bool readsNothingHere() const;
    static QString unsupportedDesktopMessage();
    const QTimer& ticker() const { return m_ticker; }

    // Both permissions in order, assigned in one step, then the browser link.
    QCoro::Task<void> refresh();

    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    Q_INVOKABLE void tick();
    Q_INVOKABLE void openSettings();
    // A row's button: the grant where the app can give it, else the desktop's settings.
    Q_INVOKABLE void grant(const QString& kind);
    // The browser row for a link state and the parent's connection test.
    Q_INVOKABLE QVariantMap browserRow(int link, bool isConnecting) const;

Q_SIGNALS:
    void browserLinkChanged();

private:
    PermissionProbing& m_probe;
    BrowserLinkProbe& m_browserProbe;
    DesktopSettingsOpener& m_opener;
    PermissionRequesting& m_requester;
    Desktop m_desktop;
    PermissionRowsModel m_rows;
    BrowserURLReader::AutomationLinkStatus m_browserLink = BrowserURLReader::AutomationLinkStatus::browserNotRunning;
    QTimer m_ticker;
};

// The dashboard's strip over the collector's permission monitor.
class PermissionBannerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the dashboard content")

    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(bool offersSettings READ offersSettings NOTIFY changed)

public:
    PermissionBannerModel(PermissionMonitor& monitor, DesktopSettingsOpener& opener, PermissionRequesting& requester,
                          Desktop desktop, QObject* parent = nullptr);

    bool shown() const;
    QString title() const;
    QString detail() const;
    bool offersSettings() const;

    Q_INVOKABLE void openSettings();

Q_SIGNALS:
    void changed();

private:
    PermissionMonitor& m_monitor;
    DesktopSettingsOpener& m_opener;
    PermissionRequesting& m_requester;
    Desktop m_desktop;
};

} // namespace corvel
