// The 30-second sampling tick of the collector and the current activity it publishes.

#include "collect/SampleText.h"
#include "collect/CollectorService.h"

#include "collect/LocalStore.h"
#include "collect/ProjectMatcher.h"
#include "core/Clock.h"
#include "core/Color.h"
#include "core/Task.h"
#include "platform/ActiveWindowReader.h"
#include "platform/BrowserURLReader.h"
#include "platform/DesktopEntry.h"
#include "platform/IdleMonitor.h"
#include "platform/ocr/ScreenOCR.h"
#include "collect/PermissionMonitor.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>

namespace corvel {

namespace {

const QString unknownAppName = QStringLiteral("알 수 없는 앱");
const QString sampleSaveFailedText = QStringLiteral("활동 기록을 저장하지 못했어요");
constexpr int ticksBetweenScreenReads = 4;
constexpr double inputWindowSeconds = 35;
constexpr double browserTimeoutSeconds = 2;

// Toward zero, as the frame signature writes its numbers.
std::optional<qint64> wholeNumberOf(double value)
{
    if (!std::isfinite(value)) return std::nullopt;
    const double truncated = std::trunc(value);
    if (truncated < double(std::numeric_limits<qint64>::min())
        || truncated >= double(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return qint64(truncated);
}

// The project the current sample maps to, by the same rule that assigns blocks to projects.
const FocusProject* sampleProject(const Sample& sample, const QList<FocusProject>& projects)
{
    ActivityBlock probe;
    probe.appName = sample.appName;
    probe.windowTitle = sample.windowTitle;
    probe.url = sample.url;
    const std::optional<QUuid> id = bestProjectMatch(probe, projects);
    if (!id) return nullptr;
    for (const FocusProject& project : projects)
        if (project.id == *id && project.status == QStringLiteral("active")) return &project;
    return nullptr;
}

QString stripped(const QString& desktopFileName)
{
    return desktopFileName.chopped(int(qstrlen(".desktop")));
}

} // namespace

QString CollectorService::frameSignature(const QRectF& frame)
{
    const QRectF r = frame.normalized();
    const auto w = wholeNumberOf(r.width());
    const auto h = wholeNumberOf(r.height());
    // The origin stays as the window reported it, even for a frame of negative size.
    const auto x = wholeNumberOf(frame.x());
    const auto y = wholeNumberOf(frame.y());
    if (!w || !h || !x || !y) return {};
    return QStringLiteral("%1x%2@%3,%4").arg(*w).arg(*h).arg(*x).arg(*y);
}

bool CollectorService::isOwnApp(const FrontmostApp& app)
{
    static const QSet<QString> ownIds{
        stripped(LauncherEntry::fileName), stripped(LauncherEntry::widgetHostFileName),
        // The window class where no desktop entry names the program.
        QStringLiteral("corvelfocus"), LauncherEntry::widgetHostExecutableName,
    };
    return app.pid == qint32(QCoreApplication::applicationPid()) || ownIds.contains(app.bundleId);
}

QString CollectorService::windowKey(const std::optional<QString>& bundleId, const std::optional<QString>& title,
                                    const std::optional<QString>& signature)
{
    return bundleId.value_or(QString()) + QLatin1Char('|') + title.value_or(QString()) + QLatin1Char('|')
           + signature.value_or(QString());
}

QCoro::Task<void> CollectorService::sampleTick(QDateTime now)
{
    if (m_isTicking) co_return;
    m_isTicking = true;

    if (m_isPaused && m_pausedUntil && now >= *m_pausedUntil) {
        setPaused(false);
    }
    if (m_isPaused) {
        m_isTicking = false;
        co_return;
    }

    QPointer<CollectorService> self(this);
    const bool away = m_idle->isAway();
    const std::optional<FrontmostApp> app = co_await m_windowReader->current();
    if (!self) co_return;
    if (app && isOwnApp(*app)) {
        m_isTicking = false;
        co_return;
    }

    std::optional<QString> title;
    std::optional<QRectF> frame;
    std::optional<QString> signature;
    if (!away) {
        auto windowRead = m_windowReader->focusedWindow(app);
        const FocusedWindow window = co_await std::move(windowRead);
        if (!self) co_return;
        title = SampleText::title(window.title);
        frame = window.frame;
        if (frame) {
            const QString text = frameSignature(*frame);
            if (!text.isEmpty()) signature = text;
        }
    }
    const QString key = windowKey(app ? std::optional<QString>(app->bundleId) : std::nullopt, title, signature);

    // The screen is read beside the tick, never awaited by it: the read runs at idle priority
    // and may wait long for a free core. Its text goes into this sample's row when it is done.
    bool readScreen = false;
    QSet<QString> excluded;
    if (m_lastOCRKey && *m_lastOCRKey == key && m_ticksSinceOCR < ticksBetweenScreenReads) {
        ++m_ticksSinceOCR;
    } else if (m_screenReadRunning) {
        // The last read is still going: the next tick tries again.
    } else {
        const bool screenRecording = m_permissions->status().screenRecording;
        excluded = ScreenOCR::alwaysExcludedBundleIds();
        excluded.unite(excludedBundleIds());
        const bool paused = m_isPaused;
        readScreen = screenRecording && !paused && !away && app && !app->bundleId.isEmpty()
                     && !excluded.contains(app->bundleId) && m_ocrCapture;
        m_lastOCRKey = key;
        m_ticksSinceOCR = 0;
    }

    bool hadInput = false;
    if (!away) {
        const std::optional<double> idleSeconds = m_idle->secondsSinceLastInput();
        hadInput = idleSeconds && *idleSeconds <= inputWindowSeconds;
    }

    Sample sample;
    sample.capturedAt = now;
    sample.appName = app ? app->name : unknownAppName;
    if (away) {
        sample.isIdle = true;
    } else {
        if (app
            && (BrowserURLReader::chromiumBundleIds().contains(app->bundleId)
                || BrowserURLReader::safariBundleIds().contains(app->bundleId))) {
            auto addressRead = m_browser->activeTabURL(app->bundleId, browserTimeoutSeconds);
            const std::optional<QString> address = co_await std::move(addressRead);
            sample.url = SampleText::address(address);
            if (!self) co_return;
        }
        auto contextRead = m_windowReader->workContext(app);
        sample.workContext = co_await std::move(contextRead);
        if (!self) co_return;
        sample.windowTitle = title;
        sample.isIdle = false;
        sample.hadInput = hadInput;
        sample.windowKey = signature;
    }

    // With no window in front nothing is going on to tell of ("· 방금 시작" of nothing).
    if (!app && !away)
        setNowActivity(std::nullopt, std::nullopt);
    else
        updateNowActivity(sample, now);
    try {
        m_store->insertSample(sample);
    } catch (...) {
        setLastErrorMessage(sampleSaveFailedText);
    }
    m_isTicking = false;
    if (readScreen && sample.id) spawn(readScreenText(*sample.id, key, *app, frame, std::move(excluded)));
}

QCoro::Task<void> CollectorService::readScreenText(qint64 sampleId, QString windowKey, FrontmostApp app, std::optional<QRectF> frame,
                                                   QSet<QString> excluded)
{
    QPointer<CollectorService> self(this);
    m_screenReadRunning = true;
    // A copy keeps the reader alive for the read even when the collector goes first.
    const OcrCapture capture = m_ocrCapture;
    auto read = capture(std::move(app), frame, std::move(excluded));
    const std::optional<QString> answer = co_await std::move(read);
    if (!self) co_return;
    m_screenReadRunning = false;
    // Nothing captured (the focus moved during the read, or the screen could not be had): the
    // window is read at the next tick rather than after the wait between reads of one window.
    if (!answer && m_lastOCRKey == windowKey) m_lastOCRKey.reset();
    const std::optional<QString> text = SampleText::screenText(answer);
    if (!text) co_return;
    try {
        m_store->setSampleScreenText(sampleId, *text);
    } catch (...) {
        setLastErrorMessage(sampleSaveFailedText);
    }
}

void CollectorService::updateNowActivity(const Sample& sample, const QDateTime& now)
{
    const std::optional<QDateTime> previousStart =
        m_nowActivity ? std::optional<QDateTime>(m_nowActivity->startedAt) : std::nullopt;

    const FocusProject* best = sample.isIdle ? nullptr : sampleProject(sample, m_cachedProjects);
    const std::optional<QString> projectName = best ? std::optional<QString>(best->name) : std::nullopt;
    const QString key = NowActivity::activityKey(sample.appName, projectName, sample.isIdle);
    const QDateTime startedAt =
        (m_nowActivityKey && *m_nowActivityKey == key && previousStart) ? *previousStart : now;

    NowActivity activity;
    activity.appName = sample.appName;
    activity.title = NowActivity::displayTitle(sample.windowTitle, sample.appName);
    activity.projectName = projectName;
    activity.colorHex = best ? best->colorHex : defaultProjectColorHex;
    activity.startedAt = startedAt;
    activity.isAway = sample.isIdle;
    setNowActivity(activity, key);
}

} // namespace corvel
