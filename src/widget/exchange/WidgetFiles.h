#pragma once

#include "core/SafeFile.h"
#include "widget/exchange/WidgetRequest.h"
#include "widget/exchange/WidgetSnapshot.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace corvel {

struct ListedWidgetRequest {
    WidgetRequest request;
    QString path;

    bool operator==(const ListedWidgetRequest&) const = default;
};

// A file under a request name that is not a readable request: not a plain file, too large,
// not strict JSON, or holding another id than its name.
struct RejectedWidgetRequest {
    QString path;
    QString reason;

    bool operator==(const RejectedWidgetRequest&) const = default;
};

struct WidgetRequestListing {
    QList<ListedWidgetRequest> requests; // by createdAt, earliest first; ties keep folder order
    QList<RejectedWidgetRequest> rejected;
};

// The folder the app and the widget host share, and its files:
//   <container>/Widget/snapshot.json       the app's snapshot for the widgets
//   <container>/Widget/requests/<ID>.json  one per widget press, written by the host
//   <container>/reload.stamp               rewritten by the app to make the widgets reload
//   <container>/placements.json            the host's placed widgets
// The container is $XDG_DATA_HOME/K3WQ8ZR5LD.com.corvel.focus, private to the user (0700).
// Every file in it is untrusted: it is read only when it is a plain file of a bounded size.
class WidgetFiles {
public:
    static constexpr qint64 requestSizeLimit = 4 * 1024;
    static constexpr qint64 snapshotSizeLimit = 1024 * 1024;
    static constexpr int listingLimit = 1000;

    // Finds the container and creates it 0700 (narrowing a wider one); none when the data
    // folder cannot be resolved or the container cannot be made a private folder.
    static std::optional<WidgetFiles> locate();

    QString container() const { return m_container; }
    QString root() const; // <container>/Widget
    QString snapshotPath() const;
    QString requestsPath() const;
    QString reloadStampPath() const;
    QString placementsPath() const;

    // Creates "Widget" and "requests" 0700 where missing; refuses either when it is a link.
    SafeFileResult ensureRequestsDirectory() const;

    // Only entries named exactly "<upper-case canonical UUID>.json" are ours; anything else is
    // never opened. Changes nothing in the folder. A "requests" (or "Widget") that is a symbolic
    // link is refused: nothing is listed, and it is logged once.
    WidgetRequestListing listRequests() const;

    // Removes one listed or rejected request file (never a folder, never anything but a
    // request-named entry of "requests"); false when it could not.
    bool removeRequestFile(const QString& path) const;
    // Removes the rejected files, logging each path and reason once per process.
    void removeRejected(const QList<RejectedWidgetRequest>& rejected) const;
    // Every request file that can be listed, rejected ones too (after a sign-out).
    void deleteRequests() const;

    // None when there is no snapshot file, or when it cannot be read as one (`damaged` then
    // tells the two apart).
    std::optional<WidgetSnapshot> readSnapshot(bool* damaged = nullptr) const;
    // Writes go through the safe-write helper (0600; temporary names never end in ".json").
    SafeFileResult writeSnapshot(const WidgetSnapshot& snapshot) const;
    // Creates the folders first; the file is named after the request's id.
    SafeFileResult writeRequest(const WidgetRequest& request) const;

    std::optional<QByteArray> readReloadStamp() const;
    // Writes content no earlier stamp had, so every call is seen as a change.
    SafeFileResult writeReloadStamp() const;

    std::optional<QByteArray> readPlacements() const;
    SafeFileResult writePlacements(const QByteArray& bytes) const;

    static bool isRequestFileName(QStringView name);

    // The bytes of `path` when it is a regular file (never through a symlink, never blocking on
    // a FIFO) of at most `limit` bytes; nothing past the limit is read. On failure `problem`
    // gets a short reason, left empty when the file simply does not exist.
    static std::optional<QByteArray> readRegularFile(const QString& path, qint64 limit,
                                                     QString* problem = nullptr);

private:
    explicit WidgetFiles(QString container) : m_container(std::move(container)) {}

    // "requests" opened without following a link at "Widget" or at itself; -1 when it cannot
    // be (errno says why). The caller closes it.
    int openRequestsFolder() const;
    // Logs, once per folder and process, that `name` under `parent` is a symbolic link.
    void refuseLinkedFolder(int parent, const char* name) const;

    QString m_container;
};

} // namespace corvel
