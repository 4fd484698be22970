#include "settings/PermissionTexts.h"

namespace corvel {

namespace {

const QString okIcon = QStringLiteral("checkmark.circle.fill");
const QString warningIcon = QStringLiteral("exclamationmark.triangle.fill");
const QString green = QStringLiteral("green");
const QString orange = QStringLiteral("orange");
const QString secondary = QStringLiteral("secondary");

} // namespace

bool grantsInApp(Desktop desktop)
{
    return desktop == Desktop::Gnome;
}

bool readsNothingOn(Desktop desktop)
{
    switch (desktop) {
    case Desktop::X11:
    case Desktop::Gnome:
    case Desktop::None:
        return false;
    case Desktop::Plasma:
    case Desktop::Wlroots:
    case Desktop::OtherWayland:
        return true;
    }
    return true;
}

PermissionRowTexts permissionRowTexts(PermissionKind kind, bool granted, Desktop desktop)
{
    const bool gnome = desktop == Desktop::Gnome;
    PermissionRowTexts row;
    row.icon = granted ? okIcon : warningIcon;
    row.iconTone = granted ? green : orange;
    row.state = granted ? QStringLiteral("허용됨") : QStringLiteral("꺼져 있어요");
    row.stateTone = granted ? secondary : orange;
    row.button = grantsInApp(desktop) ? (granted ? QString() : QStringLiteral("허용하기")) : QStringLiteral("시스템 설정 열기");
    switch (kind) {
    case PermissionKind::screenRecording:
        row.title = QStringLiteral("화면 기록");
        row.description = QStringLiteral("화면에서 글자만 읽어 활동을 정리해요. 이미지는 컴퓨터 밖으로 나가지 않고, 제외한 앱의 "
                                         "창은 읽지 않아요. ")
            + (gnome ? QStringLiteral("GNOME에서는 처음 한 번 화면 공유를 허락받고, 글자를 읽을 때만 화면을 잠깐 받아요. 그만 "
                                      "읽게 하려면 CorvelFocus를 종료하세요.")
                     : QStringLiteral("X11에서는 앞의 창이 보이는 부분만 읽어요. 그만 읽게 하려면 CorvelFocus를 종료하세요."));
        break;
    case PermissionKind::accessibility:
        row.title = QStringLiteral("손쉬운 사용");
        row.description = QStringLiteral("지금 보고 있는 창 제목과 브라우저 주소를 읽어 활동을 구분해요. ")
            + (gnome ? QStringLiteral("GNOME에서는 CorvelFocus 확장이 앞의 앱과 창 제목·위치를 이 컴퓨터 안에서만 알려 줘요. 끄려면 "
                                      "‘확장’ 앱에서 CorvelFocus를 끄세요.")
                     : QStringLiteral("X11에서는 창 관리자가 알리는 앞의 창을 읽어요. 그만 읽게 하려면 CorvelFocus를 종료하세요."));
        break;
    }
    return row;
}

PermissionRowTexts browserRowTexts(BrowserURLReader::AutomationLinkStatus link, bool isConnecting)
{
    using Link = BrowserURLReader::AutomationLinkStatus;
    PermissionRowTexts row;
    row.title = QStringLiteral("브라우저 연결");
    row.description = QStringLiteral("지금 보는 페이지 주소까지 읽어 활동을 더 정확히 구분해요.");
    switch (link) {
    case Link::connected:
        row.icon = okIcon;
        row.iconTone = green;
        row.state = QStringLiteral("연결됨");
        row.stateTone = secondary;
        break;
    case Link::disconnected:
        row.icon = warningIcon;
        row.iconTone = orange;
        row.state = QStringLiteral("연결 안 됨");
        row.stateTone = orange;
        row.button = isConnecting ? QStringLiteral("허용창을 확인해 주세요…") : QStringLiteral("연결하기");
        row.buttonEnabled = !isConnecting;
        break;
    case Link::browserNotRunning:
        row.icon = QStringLiteral("circle.dashed");
        row.iconTone = secondary;
        row.state = QStringLiteral("브라우저를 열면 확인돼요");
        row.stateTone = secondary;
        break;
    }
    return row;
}

std::optional<PermissionNotice> permissionNotice(const PermissionStatus& status, Desktop desktop)
{
    PermissionNotice notice;
    if (!status.screenRecording) {
        notice.title = QStringLiteral("화면 기록 권한이 꺼져 있어요");
        notice.detail = QStringLiteral("꺼져 있는 동안은 화면을 읽을 수 없어 기록이 쌓이지 않아요. 할일·프로젝트·목표는 그대로 쓸 수 "
                                       "있어요.");
    } else if (!status.accessibility && desktop == Desktop::Gnome) {
        notice.title = QStringLiteral("CorvelFocus 확장이 꺼져 있어요");
        notice.detail = QStringLiteral("꺼져 있는 동안은 창 제목을 못 읽어서 기록이 「미분류」로 쌓여요. 할일·프로젝트·목표는 그대로 "
                                       "쓸 수 있어요.");
    } else if (!status.accessibility) {
        notice.title = QStringLiteral("손쉬운 사용 권한이 꺼져 있어요");
        notice.detail = QStringLiteral("꺼져 있는 동안은 창 제목을 못 읽어서 기록이 「미분류」로 쌓여요. 할일·프로젝트·목표는 그대로 "
                                       "쓸 수 있어요.");
    } else {
        return std::nullopt;
    }
    if (readsNothingOn(desktop)) {
        notice.detail = unsupportedDesktopMessage();
        notice.offersSettings = false;
    }
    return notice;
}

QString unsupportedDesktopMessage()
{
    return QStringLiteral("이 데스크톱은 다른 프로그램이 창과 화면을 읽는 방법을 주지 않아서 활동을 기록할 수 없어요. 할일·프로젝트·"
                          "목표는 그대로 쓸 수 있어요.");
}

} // namespace corvel
