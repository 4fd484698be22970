#include "settings/DiagnosticsSnapshot.h"

#include "core/Graphemes.h"
#include "core/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace corvel {

QString appShortVersion()
{
#ifdef CORVEL_APP_VERSION
    const QString version = QStringLiteral(CORVEL_APP_VERSION);
    return version.isEmpty() ? QStringLiteral("0.0.0") : version;
#else
    return QStringLiteral("0.0.0");
#endif
}

QString appBuildNumber()
{
#ifdef CORVEL_APP_BUILD
    const QString build = QStringLiteral(CORVEL_APP_BUILD);
    return build.isEmpty() ? QStringLiteral("0") : build;
#else
    return QStringLiteral("0");
#endif
}

namespace {

const QString breadcrumbKeys[] = {
    QStringLiteral("lastLiveCallAt"),
    QStringLiteral("lastLiveResult"),
    QStringLiteral("lastLiveActivitySummary"),
    QStringLiteral("lastLiveActivityEndedAt"),
    QStringLiteral("lastLiveActivityError"),
    QStringLiteral("lastLiveDecodeFailure"),
    QStringLiteral("lastLiveStoreError"),
    QStringLiteral("lastCompressedAt"),
    QStringLiteral("loginItemStatusRaw"),
};

// Keys whose values are what the user was doing, or replies full of it.
bool quotesActivity(const QString& key)
{
    return key == u"lastLiveActivitySummary" || key == u"lastLiveDecodeFailure";
}

QString valueText(const UserDefaults& defaults, const QString& key)
{
    switch (defaults.kind(key)) {
    case UserDefaults::Kind::Absent:
        return {};
    case UserDefaults::Kind::Date:
        return defaults.date(key)->toUTC().toString(Qt::ISODate);
    case UserDefaults::Kind::Text:
        return *defaults.text(key);
    case UserDefaults::Kind::Integer:
        return QString::number(*defaults.integer(key));
    case UserDefaults::Kind::Double:
        return QString::number(*defaults.doubleValue(key));
    case UserDefaults::Kind::Bool:
        return *defaults.boolValue(key) ? QStringLiteral("true") : QStringLiteral("false");
    case UserDefaults::Kind::TextList:
        return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(*defaults.textList(key))).toJson(QJsonDocument::Compact));
    case UserDefaults::Kind::Dictionary:
        return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(*defaults.dictionary(key))).toJson(QJsonDocument::Compact));
    }
    return {};
}

} // namespace

QList<DiagnosticsBreadcrumb> diagnosticsBreadcrumbs(const UserDefaults& defaults)
{
    QList<DiagnosticsBreadcrumb> crumbs;
    for (const QString& key : breadcrumbKeys) {
        QString value = valueText(defaults, key);
        if (quotesActivity(key) && !value.isEmpty()) value = QStringLiteral("(%1자)").arg(graphemeCount(value));
        crumbs.append({key, value});
    }
    return crumbs;
}

QString DiagnosticsSnapshot::reportText() const
{
    using State = LoginItemService::LoginItemState;
    const QString loginText = loginItem == State::on ? QStringLiteral("켜짐")
                            : loginItem == State::off ? QStringLiteral("꺼짐")
                                                      : QStringLiteral("승인 대기");
    QStringList lines{
        QStringLiteral("Corvel Focus 진단 정보"),
        QStringLiteral("버전: ") + version + QStringLiteral(" (") + build + QStringLiteral(")"),
        QStringLiteral("설치 위치: ") + bundlePath,
        QStringLiteral("Linux: ") + systemVersion,
        QStringLiteral("로그인: ") + (isSignedIn ? QStringLiteral("됨") : QStringLiteral("안 됨")),
        QStringLiteral("화면 기록 권한: ") + (screenRecording ? QStringLiteral("허용") : QStringLiteral("거부")),
        QStringLiteral("손쉬운 사용 권한: ") + (accessibility ? QStringLiteral("허용") : QStringLiteral("거부")),
        QStringLiteral("자동 시작: ") + loginText,
        QStringLiteral("수집 상태: ") + (isPaused ? QStringLiteral("쉬는 중") : QStringLiteral("수집 중")),
        QStringLiteral("안 올라간 기록: ") + QString::number(pendingBlockCount) + QStringLiteral("개"),
    };
    QStringList crumbs;
    for (const auto& crumb : breadcrumbs)
        if (!crumb.value.isEmpty()) crumbs << QStringLiteral("  ") + crumb.key + QStringLiteral(": ") + crumb.value;
    if (crumbs.isEmpty()) {
        lines << QStringLiteral("최근 판정 기록: 없음");
    } else {
        lines << QStringLiteral("최근 판정 기록:");
        lines << crumbs;
    }
    return lines.join(u'\n');
}

} // namespace corvel
