#include "calendar/GoogleCalendarSectionModel.h"

#include "calendar/GoogleCalendarService.h"
#include "core/Task.h"

namespace corvel {

GoogleCalendarSectionModel::GoogleCalendarSectionModel(GoogleCalendarService& service, QObject* parent)
    : QObject(parent)
    , m_service(&service)
{
    for (auto signal : { &GoogleCalendarService::statusChanged, &GoogleCalendarService::calendarsChanged,
                         &GoogleCalendarService::isLoadingCalendarsChanged })
        connect(&service, signal, this, &GoogleCalendarSectionModel::changed);
}

GoogleCalendarService* GoogleCalendarSectionModel::service() const
{
    return m_service.data();
}

QString GoogleCalendarSectionModel::statusDetail(const GoogleCalendarStatus& status)
{
    using Kind = GoogleCalendarStatus::Kind;
    switch (status.kind) {
    case Kind::Unknown: return QStringLiteral("연결 상태를 확인하고 있어요…");
    case Kind::Unavailable: return QStringLiteral("연결 상태를 확인하지 못했어요. 잠시 후 다시 열어 주세요.");
    case Kind::Disconnected:
        return QStringLiteral("연결하면 일정이 오늘 화면·리포트·브리핑에 들어가요. 폰에서도 같이 보여요.");
    case Kind::Connecting: return QStringLiteral("브라우저에서 구글 로그인을 기다리고 있어요…");
    case Kind::Absent: return QStringLiteral("이 컴퓨터의 서버로는 구글 캘린더를 연결할 수 없어요.");
    case Kind::Connected: {
        const QString count = QStringLiteral("캘린더 %1개 사용 중").arg(status.calendarCount);
        return status.email ? *status.email + QStringLiteral(" · ") + count : count;
    }
    }
    return {};
}

QString GoogleCalendarSectionModel::statusDetail() const
{
    return m_service ? statusDetail(m_service->status()) : QString();
}

QString GoogleCalendarSectionModel::area() const
{
    if (!m_service || m_service->status().kind != GoogleCalendarStatus::Kind::Connected) return QStringLiteral("none");
    const bool empty = m_service->calendars().isEmpty();
    if (empty && m_service->isLoadingCalendars()) return QStringLiteral("skeleton");
    if (empty) return QStringLiteral("reload");
    return QStringLiteral("list");
}

QString GoogleCalendarSectionModel::bulkTitle() const
{
    if (!m_service) return {};
    const auto calendars = m_service->calendars();
    if (std::any_of(calendars.begin(), calendars.end(), [](const auto& c) { return !c.enabled; }))
        return QStringLiteral("전체 켜기");
    if (calendars.size() >= 2) return QStringLiteral("기본만 남기기");
    return {};
}

void GoogleCalendarSectionModel::appear()
{
    if (!m_service) return;
    spawn([](QPointer<GoogleCalendarService> service) -> QCoro::Task<void> {
        co_await service->checkOffered();
        if (service) co_await service->refreshStatus();
        if (service) co_await service->loadCalendars();
    }(m_service));
}

void GoogleCalendarSectionModel::triggerBulk()
{
    if (!m_service) return;
    const auto calendars = m_service->calendars();
    if (std::any_of(calendars.begin(), calendars.end(), [](const auto& c) { return !c.enabled; }))
        m_service->startEnableAll();
    else
        m_service->startKeepOnlyPrimary();
}

} // namespace corvel
