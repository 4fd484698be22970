#include "ui/QmlNetworkWall.h"

#include <QDir>
#include <QLibraryInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QStandardPaths>
#include <QTimer>

namespace corvel {

namespace {

// Answers every request with an error of its own, without a byte on the wire.
class RefusedReply final : public QNetworkReply {
public:
    RefusedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request, QObject* parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        QNetworkReply::open(QIODevice::ReadOnly);
        setError(ContentAccessDenied, QStringLiteral("views load nothing from the network"));
        setFinished(true);
        QTimer::singleShot(0, this, [this] {
            Q_EMIT errorOccurred(ContentAccessDenied);
            Q_EMIT finished();
        });
    }

    void abort() override {}
    qint64 bytesAvailable() const override { return 0; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
};

class RefusingAccessManager final : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice*) override
    {
        return new RefusedReply(operation, request, this);
    }
};

class RefusingAccessManagerFactory final : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager* create(QObject* parent) override { return new RefusingAccessManager(parent); }
};

bool isUnder(const QString& path, const QStringList& folders)
{
    const QString clean = QDir::cleanPath(path);
    for (const QString& folder : folders) {
        const QString root = QDir::cleanPath(folder);
        if (!root.isEmpty() && (clean == root || clean.startsWith(root + u'/'))) return true;
    }
    return false;
}

class LocalOnlyInterceptor final : public QQmlAbstractUrlInterceptor {
public:
    LocalOnlyInterceptor()
    {
        m_moduleFolders = { QLibraryInfo::path(QLibraryInfo::QmlImportsPath) };
        m_imageFolders = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                   QStandardPaths::LocateDirectory);
        m_imageFolders << QStringLiteral("/usr/share/pixmaps");
    }

    QUrl intercept(const QUrl& url, DataType type) override
    {
        const QString scheme = url.scheme();
        if (scheme == u"qrc" || url.isEmpty() || url.isRelative()) return url;
        if (type == UrlString) {
            if (scheme == u"image") return url; // the app's own image providers
            if (url.isLocalFile() && isUnder(url.toLocalFile(), m_imageFolders)) return url;
            return refused;
        }
        if (url.isLocalFile()) return url;
        return refused;
    }

private:
    const QUrl refused = QUrl(QStringLiteral("qrc:/refused"));
    QStringList m_moduleFolders;
    QStringList m_imageFolders;
};

} // namespace

void installQmlNetworkWall(QQmlEngine& engine)
{
    static RefusingAccessManagerFactory factory;
    static LocalOnlyInterceptor interceptor;
    if (engine.networkAccessManagerFactory() != &factory) engine.setNetworkAccessManagerFactory(&factory);
    if (!engine.urlInterceptors().contains(&interceptor)) engine.addUrlInterceptor(&interceptor);
}

} // namespace corvel
