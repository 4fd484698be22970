#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

Q_MOC_INCLUDE("calendar/GoogleCalendarService.h")

namespace corvel {

class GoogleCalendarService;
struct GoogleCalendarStatus;

// What the calendar settings section shows of the one calendar service: the detail line, the
// calendar area and the bulk button follow the service's fields; every control starts one of
// its operations and returns at once.
class GoogleCalendarSectionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings page or the day plan")
    Q_PROPERTY(corvel::GoogleCalendarService* service READ service CONSTANT)
    Q_PROPERTY(QString statusDetail READ statusDetail NOTIFY changed)
    // "none", "skeleton", "reload" or "list".
    Q_PROPERTY(QString area READ area NOTIFY changed)
    // Empty: no bulk button.
    Q_PROPERTY(QString bulkTitle READ bulkTitle NOTIFY changed)

public:
    explicit GoogleCalendarSectionModel(GoogleCalendarService& service, QObject* parent = nullptr);

    GoogleCalendarService* service() const;
    QString statusDetail() const;
    QString area() const;
    QString bulkTitle() const;

    static QString statusDetail(const GoogleCalendarStatus& status);

    // The section came on screen: the status, then the calendars.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void triggerBulk();

Q_SIGNALS:
    void changed();

private:
    QPointer<GoogleCalendarService> m_service;
};

} // namespace corvel
