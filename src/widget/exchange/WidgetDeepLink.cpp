#include "widget/exchange/WidgetDeepLink.h"

#include <QUrl>

namespace corvel {

std::optional<WidgetDeepLink> WidgetDeepLink::fromText(QStringView text)
{
    static constexpr QStringView prefix = u"corvelfocus://";
    if (!text.startsWith(prefix, Qt::CaseSensitive))
        return std::nullopt;
    // Text QUrl cannot read as a URL is no link, whatever its host looks like.
    if (!QUrl(text.toString(), QUrl::StrictMode).isValid())
        return std::nullopt;

    QStringView authority = text.mid(prefix.size());
    for (qsizetype i = 0; i < authority.size(); ++i) {
        const QChar c = authority[i];
        if (c == u'/' || c == u'?' || c == u'#') {
            authority = authority.first(i);
            break;
        }
    }
    // The host lies between any user info and any port.
    QStringView host = authority;
    if (const qsizetype at = host.lastIndexOf(u'@'); at >= 0)
        host = host.mid(at + 1);
    if (const qsizetype colon = host.indexOf(u':'); colon >= 0)
        host = host.first(colon);

    if (host == u"plan")
        return WidgetDeepLink{plan};
    if (host == u"today")
        return WidgetDeepLink{today};
    return std::nullopt;
}

} // namespace corvel
