#pragma once

#include "backend/FocusDeviceRow.h"
#include "projects/data/KeyedRowsModel.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QQmlEngine>
#include <QTimeZone>

namespace corvel {

class Clock;
class CollectorService;
class SupabaseSync;
class UserDefaults;

// Whether this computer records: "focus.collectOnThisMac" when it holds a Boolean, else true.
bool collectOnThisMacPreference(const UserDefaults& defaults);

struct DeviceListRow {
    QString deviceId;
    QString name;
    bool isThisDevice = false;
    QString status;
    bool operator==(const DeviceListRow&) const = default;
};

class DeviceRowsModel : public KeyedRowsModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the devices section")
public:
    enum Role { DeviceIdRole = Qt::UserRole + 1, NameRole, IsThisDeviceRole, StatusRole };
    Q_ENUM(Role)

    using KeyedRowsModel::KeyedRowsModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<DeviceListRow>& rows() const { return m_rows; }
    void assign(const QList<DeviceListRow>& rows);

private:
    QList<DeviceListRow> m_rows;
};

// The devices tab: the user's computers as the backend lists them, this one marked, when each
// last recorded, and the switch that decides whether this computer records at all.
class DevicesSectionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the settings page")

    Q_PROPERTY(corvel::DeviceRowsModel* rows READ rows CONSTANT)
    Q_PROPERTY(bool collectsHere READ collectsHere WRITE setCollectsHere NOTIFY collectsHereChanged)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY loadFailedChanged)

public:
    DevicesSectionModel(SupabaseSync& sync, CollectorService& collector, UserDefaults& defaults, Clock& clock,
                        QTimeZone zone, QString thisDeviceId, QObject* parent = nullptr);

    DeviceRowsModel* rows() { return &m_rowsModel; }
    const QList<FocusDeviceRow>& devices() const { return m_devices; }
    bool collectsHere() const;
    // Stores the choice; on resumes collection at once (a timed pause too), off pauses it
    // without end.
    void setCollectsHere(bool collects);
    bool loadFailed() const { return m_loadFailed; }

    // A load when the section shows and from the reload button; loads are not serialised.
    Q_INVOKABLE void load();
    QCoro::Task<void> loadNow();

    // "방금 기록", "N분 전 기록", "N시간 전 기록" (same day, under 12 h) or "M월 d일 HH:mm 기록" in
    // `zone`; "기록 시각 모름" when the text is no ISO 8601 time.
    static QString ageText(const QString& lastSeenAt, const QDateTime& now, const QTimeZone& zone);

Q_SIGNALS:
    void collectsHereChanged();
    void loadFailedChanged();

private:
    void syncRows();

    SupabaseSync& m_sync;
    CollectorService& m_collector;
    UserDefaults& m_defaults;
    Clock& m_clock;
    QTimeZone m_zone;
    QString m_thisDeviceId;
    QList<FocusDeviceRow> m_devices;
    DeviceRowsModel m_rowsModel;
    bool m_loadFailed = false;
};

} // namespace corvel
