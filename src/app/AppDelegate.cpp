#include "app/AppDelegate.h"

#include "app/DockPresence.h"
#include "core/NotificationCenter.h"
#include "widget/exchange/WidgetDeepLink.h"

#include <QUrl>

namespace corvel {

std::optional<QString> AppDelegate::pendingRoute;
bool AppDelegate::pendingQuickAdd = false;

namespace {

struct RawParts {
    QStringView scheme;
    QStringView host;
};

// Scheme and host as they stand in the text; a text without both is no link.
std::optional<RawParts> rawSchemeAndHost(QStringView text)
{
    const auto separator = text.indexOf(u"://");
    if (separator <= 0) return std::nullopt;
    RawParts parts;
    parts.scheme = text.first(separator);
    QStringView authority = text.mid(separator + 3);
    for (qsizetype i = 0; i < authority.size(); ++i) {
        const QChar c = authority[i];
        if (c == u'/' || c == u'?' || c == u'#') {
            authority = authority.first(i);
            break;
        }
    }
    if (const auto at = authority.lastIndexOf(u'@'); at >= 0) authority = authority.mid(at + 1);
    if (const auto colon = authority.indexOf(u':'); colon >= 0) authority = authority.first(colon);
    if (authority.isEmpty()) return std::nullopt;
    parts.host = authority;
    // A malformed link is ignored as a whole.
    if (!QUrl(text.toString(), QUrl::StrictMode).isValid()) return std::nullopt;
    return parts;
}

bool matches(const QString& text, QStringView scheme, QStringView host)
{
    const auto parts = rawSchemeAndHost(text);
    return parts && parts->scheme == scheme && parts->host == host;
}

} // namespace

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent)
{
}

AppDelegate::UrlChoice AppDelegate::chooseURL(const QStringList& rawTexts)
{
    for (const auto& text : rawTexts) {
        if (matches(text, u"corvel", u"google-auth-callback")) return { UrlPass::GoogleCallback, text, {} };
    }
    for (const auto& text : rawTexts) {
        if (matches(text, u"corvelfocus", u"add")) return { UrlPass::QuickAdd, text, {} };
    }
    for (const auto& text : rawTexts) {
        if (const auto link = WidgetDeepLink::fromText(text)) {
            return { UrlPass::Route, text,
                     link->page == WidgetDeepLink::today ? QStringLiteral("today") : QStringLiteral("plan") };
        }
    }
    return {};
}

void AppDelegate::handleOpenURLs(const QStringList& rawTexts)
{
    const auto choice = chooseURL(rawTexts);
    auto& center = NotificationCenter::instance();
    switch (choice.pass) {
    case UrlPass::None:
        return;
    case UrlPass::GoogleCallback:
        center.post(Notifications::googleAuthCallback, QUrl(choice.url));
        return;
    case UrlPass::QuickAdd:
        pendingQuickAdd = true;
        center.post(Notifications::openQuickAdd);
        return;
    case UrlPass::Route:
        pendingRoute = choice.route;
        center.post(Notifications::openRoute);
        return;
    }
}

bool AppDelegate::handleReopen()
{
    const auto windows = DockPresence::visibleMainWindows();
    if (!windows.isEmpty()) {
        windows.first()->raise();
        windows.first()->requestActivate();
    } else {
        NotificationCenter::instance().post(Notifications::openDashboard);
    }
    return true;
}

void AppDelegate::handleLaunchMessage(const QStringList& rawTexts)
{
    if (rawTexts.isEmpty())
        handleReopen();
    else
        handleOpenURLs(rawTexts);
}

} // namespace corvel
