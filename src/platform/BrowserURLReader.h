#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvel {

// The address of the active tab of a supported browser in front. Reads never fail: every
// problem, a time-out included, is none.
class BrowserURLReader {
public:
    enum class AutomationLinkStatus { connected, disconnected, browserNotRunning };

    struct RunningBrowser {
        QString bundleId;
        QString name;
        bool operator==(const RunningBrowser&) const = default;
    };
    // Exactly one of the two is present.
    struct Diagnosis {
        std::optional<QString> url;
        std::optional<QString> error;
        bool operator==(const Diagnosis&) const = default;
    };
    struct ConnectionTest {
        bool success = false;
        QString message;
        bool operator==(const ConnectionTest&) const = default;
    };

    virtual ~BrowserURLReader() = default;

    // Application identifiers of the Chromium family, which answer for their active tab.
    static const QSet<QString>& chromiumBundleIds();
    // The second family of the preference order; no browser of it runs on Linux.
    static const QSet<QString>& safariBundleIds();
    static bool isSupported(const QString& bundleId);
    // Chrome first under each of its ids, then the rest of the Chromium family, then the second
    // family, each in code-point order.
    static QStringList preferenceOrder();

    // The answer text rules: trimmed UTF-8; empty or "missing value" is none.
    static std::optional<QString> addressFromOutput(const QByteArray& output);
    // "응답 시간 초과 (N초)" with the whole seconds of the time-out.
    static QString timeoutMessage(double timeoutSeconds);

    virtual QCoro::Task<std::optional<QString>> activeTabURL(QString bundleId, double timeoutSeconds) = 0;
    virtual QCoro::Task<Diagnosis> diagnoseActiveTabURL(QString bundleId, double timeoutSeconds) = 0;
    // The preferred running supported browser; reads other processes' windows, so it is a task.
    virtual QCoro::Task<std::optional<RunningBrowser>> runningSupportedBrowser() = 0;

    // Tries the running browser with `timeoutSeconds`, then once more after 2 s with 5 s.
    QCoro::Task<ConnectionTest> testConnection(double timeoutSeconds);

    static BrowserURLReader& system();
};

} // namespace corvel
