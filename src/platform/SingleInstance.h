#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;

namespace corvel {

// One running copy per user and profile. The first launch listens on a local socket in the
// user's runtime folder (owner-only); a later launch hands its links (none: "come forward")
// to it and ends. A lock file orders two launches that start at the same moment; a socket left
// behind by a crashed copy is removed.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Primary, HandedOver };

    // `serverPath` empty: defaultServerPath().
    explicit SingleInstance(QString serverPath = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Runs before the event loop; blocks for at most a few seconds. When another copy answers,
    // `links` reach it and the answer is HandedOver. When this copy cannot listen it still runs
    // (Primary), alone but without the hand-over.
    Outcome claim(const QStringList& links);
    // Stops listening, so a copy started next (a restart) becomes the first.
    void close();
    bool isListening() const;
    QString serverPath() const { return m_path; }

    // $XDG_RUNTIME_DIR/corvelfocus-<profile>.socket, the profile named by the config and data
    // folders, so a separate profile (the demo) runs its own copy.
    static QString defaultServerPath();

    // The message format: {"links": [text, …]}; none for anything else.
    static QByteArray encodeMessage(const QStringList& links);
    static std::optional<QStringList> decodeMessage(const QByteArray& bytes);
    static constexpr qint64 maxMessageBytes = 64 * 1024;

Q_SIGNALS:
    // A later launch's links; empty for a launch without any.
    void messageReceived(const QStringList& links);

private:
    void accept();
    bool sendTo(const QStringList& links);

    QString m_path;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace corvel
