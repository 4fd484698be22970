#include "platform/BrowserURLReader.h"

#include <QCoroTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace corvel {

const QSet<QString>& BrowserURLReader::chromiumBundleIds()
{
    // Each browser under its desktop-entry id as packaged for Debian-style systems and, where
    // it exists, its Flathub id.
    static const QSet<QString> ids{
        QStringLiteral("google-chrome"),
        QStringLiteral("com.google.Chrome"),
        QStringLiteral("google-chrome-unstable"),
        QStringLiteral("google-chrome-beta"),
        QStringLiteral("microsoft-edge"),
        QStringLiteral("com.microsoft.Edge"),
        QStringLiteral("brave-browser"),
        QStringLiteral("com.brave.Browser"),
        QStringLiteral("vivaldi-stable"),
        QStringLiteral("com.vivaldi.Vivaldi"),
        QStringLiteral("opera"),
        QStringLiteral("com.opera.Opera"),
    };
    return ids;
}

const QSet<QString>& BrowserURLReader::safariBundleIds()
{
    static const QSet<QString> ids;
    return ids;
}

bool BrowserURLReader::isSupported(const QString& bundleId)
{
    return chromiumBundleIds().contains(bundleId) || safariBundleIds().contains(bundleId);
}

QStringList BrowserURLReader::preferenceOrder()
{
    static const QStringList order = [] {
        // Chrome leads under every id it is packaged as, the Flathub one too; a code-point sort
        // alone would put Brave's ids before Flathub's Chrome.
        const QStringList first{QStringLiteral("google-chrome"), QStringLiteral("com.google.Chrome")};
        const auto byCodePoint = [](const QString& a, const QString& b) { return QStringView(a).compare(b) < 0; };
        QStringList chromium;
        for (const auto& id : chromiumBundleIds())
            if (!first.contains(id)) chromium << id;
        std::sort(chromium.begin(), chromium.end(), byCodePoint);
        QStringList second(safariBundleIds().begin(), safariBundleIds().end());
        std::sort(second.begin(), second.end(), byCodePoint);
        return first + chromium + second;
    }();
    return order;
}

std::optional<QString> BrowserURLReader::addressFromOutput(const QByteArray& output)
{
    const QString text = QString::fromUtf8(output).trimmed();
    if (text.isEmpty() || text == QLatin1String("missing value")) return std::nullopt;
    return text;
}

QString BrowserURLReader::timeoutMessage(double timeoutSeconds)
{
    const auto whole = static_cast<long long>(std::trunc(timeoutSeconds));
    return QStringLiteral("응답 시간 초과 (%1초)").arg(whole);
}

QCoro::Task<BrowserURLReader::ConnectionTest> BrowserURLReader::testConnection(double timeoutSeconds)
{
    const auto browser = co_await runningSupportedBrowser();
    if (!browser) co_return ConnectionTest{false, QStringLiteral("브라우저를 먼저 열어 주세요")};
    const QString connected = browser->name + QStringLiteral("이(가) 연결됐어요");

    const Diagnosis first = co_await diagnoseActiveTabURL(browser->bundleId, timeoutSeconds);
    if (first.url) co_return ConnectionTest{true, connected};

    QTimer pause;
    pause.setSingleShot(true);
    pause.start(2000);
    co_await pause;

    const Diagnosis second = co_await diagnoseActiveTabURL(browser->bundleId, 5.0);
    if (second.url) co_return ConnectionTest{true, connected};

    const QString reason = second.error ? *second.error
        : first.error                   ? *first.error
                                        : QStringLiteral("원인 불명");
    co_return ConnectionTest{false, browser->name + QStringLiteral(" 연결 실패: ") + reason};
}

} // namespace corvel
