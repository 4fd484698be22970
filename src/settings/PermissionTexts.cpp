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
    return desktop == Desktop::Gnome || desktop == Desktop::Plasma;
}

bool readsNothingOn(Desktop desktop)
{
    switch (desktop) {
    case Desktop::X11:
    case Desktop::Gnome:
    case Desktop::Plasma:
    case Desktop::Wlroots:
    case Desktop::None:
        return false;
    case Desktop::OtherWayland:
        return true;
    }
    return true;
}

bool hasNoSettingToOpen(Desktop desktop)
{
    return desktop == Desktop::Wlroots;
}

namespace {

// How this desktop lets the app read the screen or the active window, and how to stop it.
QString howItReads(PermissionKind kind, Desktop desktop)
{
    const bool screen = kind == PermissionKind::screenRecording;
    switch (desktop) {
    case Desktop::Gnome:
        return screen ? QStringLiteral("GNOME에서는 처음 한 번 화면 공유를 허락받고, 글자를 읽을 때만 화면을 잠깐 받아 앞의 창 "
                                       "부분만 읽어요. 공유하는 동안 상단 표시줄에 표시가 떠요. 그만 읽게 하려면 그 표시에서 "
                                       "공유를 끄거나 CorvelFocus를 종료하세요.")
                      : QStringLiteral("GNOME에서는 CorvelFocus 확장이 앞의 앱과 창 제목·위치를 이 컴퓨터 안에서만 알려 줘요. 끄려면 "
                                       "‘확장’ 앱에서 CorvelFocus를 끄세요.");
    case Desktop::Plasma:
        return screen ? QStringLiteral("KDE Plasma에서는 KWin의 화면 캡처로 앞의 창만 잠깐 받아요. KWin은 패키지로 설치한 "
                                       "CorvelFocus에만 이를 허락하고, 그 밖에는 처음 한 번 화면 공유를 허락받아요. 그만 읽게 "
                                       "하려면 CorvelFocus를 종료하세요.")
                      : QStringLiteral("KDE Plasma에서는 CorvelFocus가 KWin에 넣는 스크립트가 앞의 앱과 창 제목·위치를 알려 줘요. "
                                       "따로 허용할 것은 없어요. 그만 읽게 하려면 CorvelFocus를 종료하세요.");
    case Desktop::Wlroots:
        return screen ? QStringLiteral("sway 같은 wlroots 데스크톱에는 이 권한이 없어요. 세션의 어느 프로그램이나 화면을 복사할 수 "
                                       "있어서 CorvelFocus도 묻지 않고 앞의 창만 읽어요. 그만 읽게 하려면 CorvelFocus를 종료하세요.")
                      : QStringLiteral("sway 같은 wlroots 데스크톱에는 이 권한이 없어요. 세션의 어느 프로그램이나 창 목록을 읽을 수 "
                                       "있어요. 그만 읽게 하려면 CorvelFocus를 종료하세요.");
    case Desktop::X11:
    case Desktop::OtherWayland:
    case Desktop::None:
        break;
    }
    return screen ? QStringLiteral("X11에서는 앞의 창이 보이는 부분만 읽어요. 그만 읽게 하려면 CorvelFocus를 종료하세요.")
                  : QStringLiteral("X11에서는 창 관리자가 알리는 앞의 창을 읽어요. 그만 읽게 하려면 CorvelFocus를 종료하세요.");
}

} // namespace

PermissionRowTexts permissionRowTexts(PermissionKind kind, bool granted, Desktop desktop)
{
    PermissionRowTexts row;
    row.icon = granted ? okIcon : warningIcon;
    row.iconTone = granted ? green : orange;
    row.state = granted ? QStringLiteral("허용됨") : QStringLiteral("꺼져 있어요");
    row.stateTone = granted ? secondary : orange;
    if (grantsInApp(desktop)) row.button = granted ? QString() : QStringLiteral("허용하기");
    else if (!hasNoSettingToOpen(desktop)) row.button = QStringLiteral("시스템 설정 열기");
    switch (kind) {
    case PermissionKind::screenRecording:
        row.title = QStringLiteral("화면 기록");
        row.description = QStringLiteral("화면에서 글자만 읽어 활동을 정리해요. 이미지는 컴퓨터 밖으로 나가지 않고, 제외한 앱의 "
                                         "창은 읽지 않아요. ");
        break;
    case PermissionKind::accessibility:
        row.title = QStringLiteral("손쉬운 사용");
        row.description = QStringLiteral("지금 보고 있는 창 제목과 브라우저 주소를 읽어 활동을 구분해요. ");
        break;
    }
    row.description += howItReads(kind, desktop);
    return row;
}

QString permissionPictureLabel(PermissionKind kind, Desktop desktop)
{
    const bool screen = kind == PermissionKind::screenRecording;
    switch (desktop) {
    case Desktop::Gnome:
        return screen ? QStringLiteral("화면 공유 › 이 화면을 CorvelFocus와 공유") : QStringLiteral("확장 › CorvelFocus");
    case Desktop::Plasma:
        // The screen step shows only where KWin refused its capture: the portal's sharing is asked instead.
        return screen ? QStringLiteral("화면 공유 › 이 화면을 CorvelFocus와 공유") : QStringLiteral("KWin › 스크립트 › CorvelFocus");
    case Desktop::Wlroots:
        return screen ? QStringLiteral("wlroots › 화면 복사 (wlr-screencopy) › 권한 없음")
                      : QStringLiteral("wlroots › 창 목록 (wlr-foreign-toplevel) › 권한 없음");
    case Desktop::X11:
    case Desktop::OtherWayland:
    case Desktop::None:
        break;
    }
    return screen ? QStringLiteral("X11 세션 › 다른 프로그램이 화면을 읽을 수 있음")
                  : QStringLiteral("창 관리자 › 활성 창 알리기 (_NET_ACTIVE_WINDOW)");
}

QString screenStepNote(Desktop desktop)
{
    if (desktop == Desktop::Gnome)
        return QStringLiteral("‘허용하기’를 누르면 화면 공유 창이 떠요. 화면을 고르고 ‘공유’를 누르면 다음부터는 묻지 않아요. "
                              "거절해도 화면의 글자만 빼고 기록해요.");
    if (desktop != Desktop::Plasma) return {};
    return QStringLiteral("KWin은 패키지로 설치한 CorvelFocus에만 화면 캡처를 허락해요. 이 CorvelFocus는 대신 화면 공유로 "
                          "읽어요: ‘허용하기’를 누르고 공유할 화면을 골라 주세요.");
}

QString quickAddConfigLine(Desktop desktop, const QString& program)
{
    if (desktop != Desktop::Wlroots) return {};
    return QStringLiteral("bindsym Ctrl+Alt+n exec %1 corvelfocus://add").arg(program);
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
    if (!status.screenRecording && desktop == Desktop::Gnome) {
        // The extension reads the windows without it: only the screen's text is missing.
        notice.title = QStringLiteral("화면 기록 권한이 꺼져 있어요");
        notice.detail = QStringLiteral("화면 공유를 허락받지 못해 화면의 글자는 읽지 않아요. 앱과 창 제목은 그대로 기록해요. "
                                       "할일·프로젝트·목표도 그대로 쓸 수 있어요.");
    } else if (!status.screenRecording) {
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
    if (hasNoSettingToOpen(desktop)) notice.offersSettings = false;
    return notice;
}

QString unsupportedDesktopMessage()
{
    return QStringLiteral("이 데스크톱은 다른 프로그램이 창과 화면을 읽는 방법을 주지 않아서 활동을 기록할 수 없어요. 할일·프로젝트·"
                          "목표는 그대로 쓸 수 있어요.");
}

} // namespace corvel
