#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvel {

// What the system hands the application itself: links of the "corvel" and "corvelfocus"
// schemes (from the command line or a later launch) and a reopen request (a launch without
// links while running). Links are not acted on here: each becomes a pending request plus an
// app-wide notification that the tray side and the panels serve.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    enum class UrlPass { None, GoogleCallback, QuickAdd, Route };

    // The one link served of a batch and what it asks for.
    struct UrlChoice {
        UrlPass pass = UrlPass::None;
        QString url;
        QString route; // "plan" or "today" for UrlPass::Route
        bool operator==(const UrlChoice&) const = default;
    };

    // Scheme and host are compared on the raw text, exactly: QUrl would lower-case them.
    // The calendar callback first, then quick add, then a plan or today link.
    static UrlChoice chooseURL(const QStringList& rawTexts);

    // Carried from a link's arrival to the moment an observer serves it. Main thread only.
    static std::optional<QString> pendingRoute;
    static bool pendingQuickAdd;

    explicit AppDelegate(QObject* parent = nullptr);

    void handleOpenURLs(const QStringList& rawTexts);
    // A launch without links while this one runs: the visible window comes forward, else the
    // dashboard opens. Always true.
    bool handleReopen();
    // A second launch's message: its links, or none for a reopen.
    void handleLaunchMessage(const QStringList& rawTexts);
};

} // namespace corvel
