#include "collect/Compression.h"

#include "collect/WindowTitleCleaner.h"
#include "core/Graphemes.h"
#include "core/ScreenTextSummary.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace corvel {

namespace {

constexpr qsizetype joinLimit = 200;

double effectiveInterval(double interval)
{
    return std::isnan(interval) || interval < 1.0 ? 1.0 : interval;
}

QDateTime plusSeconds(const QDateTime& time, double seconds)
{
    return time.addMSecs(std::llround(seconds * 1000.0));
}

bool continuesRun(const Sample& last, const Sample& next, double gapLimit)
{
    return next.appName == last.appName && next.isIdle == last.isIdle && next.windowKey == last.windowKey
        && double(last.capturedAt.msecsTo(next.capturedAt)) / 1000.0 <= gapLimit;
}

// Keeps the first of each case-insensitive key, in order.
void appendDistinct(QStringList& kept, QSet<QString>& keys, const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    if (keys.contains(trimmed.toLower()))
        return;
    keys.insert(trimmed.toLower());
    kept.append(trimmed);
}

} // namespace

qint64 inputMinute(const QDateTime& time)
{
    const qint64 ms = time.toMSecsSinceEpoch();
    return ms >= 0 ? ms / 60'000 : -((-ms + 59'999) / 60'000);
}

std::optional<QString> joinDistinct(const QList<std::optional<QString>>& entries, const QString& separator,
                                    qsizetype limit)
{
    QStringList kept;
    QSet<QString> keys;
    for (const std::optional<QString>& entry : entries) {
        if (entry)
            appendDistinct(kept, keys, *entry);
    }
    if (kept.isEmpty())
        return std::nullopt;
    return truncateGraphemes(kept.join(separator), limit);
}

std::optional<QString> summarizeScreenText(const QList<std::optional<QString>>& texts, qsizetype limit)
{
    ScreenTextSummary summary(limit);
    for (const std::optional<QString>& text : texts) {
        if (summary.isFull())
            break;
        if (text)
            summary.add(*text);
    }
    return summary.text();
}

std::optional<QString> dominantWorkContext(const QList<Sample>& run)
{
    QHash<QString, int> counts;
    QStringList order;
    for (const Sample& sample : run) {
        if (!sample.workContext || sample.workContext->isEmpty())
            continue;
        if (counts[*sample.workContext]++ == 0)
            order.append(*sample.workContext);
    }
    std::optional<QString> best;
    int bestCount = 0;
    for (const QString& context : order) {
        if (counts.value(context) > bestCount) {
            best = context;
            bestCount = counts.value(context);
        }
    }
    return best;
}

QList<qint64> collectInputMinutes(const QList<Sample>& run)
{
    QList<qint64> minutes;
    for (const Sample& sample : run) {
        if (sample.hadInput)
            minutes.append(inputMinute(sample.capturedAt));
    }
    std::sort(minutes.begin(), minutes.end());
    minutes.erase(std::unique(minutes.begin(), minutes.end()), minutes.end());
    return minutes;
}

void makeBlock(QList<Sample>& run, QList<ActivityBlock>& blocks, double interval)
{
    if (run.isEmpty())
        return;
    const Sample& first = run.first();
    ActivityBlock block;
    block.id = QUuid::createUuid();
    block.startedAt = first.capturedAt;
    block.endedAt = plusSeconds(run.last().capturedAt, interval);
    if (first.isIdle) {
        block.appName = awayAppName;
    } else {
        block.appName = first.appName;
        QList<std::optional<QString>> titles;
        QList<std::optional<QString>> urls;
        QList<std::optional<QString>> screenTexts;
        // A run repeats one title many times over (and all its samples share the app name).
        QHash<QString, std::optional<QString>> cleaned;
        for (const Sample& sample : run) {
            if (sample.windowTitle && !cleaned.contains(*sample.windowTitle))
                cleaned.insert(*sample.windowTitle, cleanWindowTitles(*sample.windowTitle, sample.appName));
            titles.append(sample.windowTitle ? cleaned.value(*sample.windowTitle) : std::nullopt);
            urls.append(sample.url);
            screenTexts.append(sample.ocrText);
        }
        block.windowTitle = joinDistinct(titles, QStringLiteral(" | "), joinLimit);
        block.url = joinDistinct(urls, QStringLiteral(" | "), joinLimit);
        block.ocrSummary = summarizeScreenText(screenTexts, ScreenTextSummary::limit);
        block.workContext = dominantWorkContext(run);
        QList<qint64> minutes = collectInputMinutes(run);
        if (!minutes.isEmpty())
            block.inputMinutes = std::move(minutes);
    }
    blocks.append(std::move(block));
    run.clear();
}

QList<ActivityBlock> compressSamples(const QList<Sample>& samples, double interval)
{
    QList<Sample> sorted = samples;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Sample& a, const Sample& b) { return a.capturedAt < b.capturedAt; });
    QList<ActivityBlock> blocks;
    if (sorted.isEmpty())
        return blocks;
    const double step = effectiveInterval(interval);
    const double gapLimit = 2 * step;
    QList<Sample> run;
    for (const Sample& sample : sorted) {
        if (!run.isEmpty() && !continuesRun(run.last(), sample, gapLimit))
            makeBlock(run, blocks, step);
        run.append(sample);
    }
    makeBlock(run, blocks, step);
    return blocks;
}

} // namespace corvel
