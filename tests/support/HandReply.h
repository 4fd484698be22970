#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <algorithm>
#include <cstring>

namespace corvel::test {

// A reply the test answers by hand, as Qt's network thread would: it may also announce its end
// once more, as an aborted reply can.
class HandReply final : public QNetworkReply {
public:
    HandReply(const QNetworkRequest& request, QObject* parent) : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        open(QIODevice::ReadOnly);
    }

    void answer(QByteArray body)
    {
        m_body = std::move(body);
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
        setFinished(true);
        emit finished();
    }

    void announceEndAgain() { emit finished(); }

    void abort() override
    {
        if (isFinished()) return;
        setError(OperationCanceledError, QStringLiteral("aborted"));
        setFinished(true);
        emit finished();
    }

    qint64 bytesAvailable() const override { return m_body.size() - m_read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = std::min<qint64>(max, m_body.size() - m_read);
        std::memcpy(data, m_body.constData() + m_read, size_t(n));
        m_read += n;
        return n;
    }

private:
    QByteArray m_body;
    qint64 m_read = 0;
};

// Hands out replies the test answers.
class HandManager final : public QNetworkAccessManager {
public:
    QList<QPointer<HandReply>> replies;

protected:
    QNetworkReply* createRequest(Operation, const QNetworkRequest& request, QIODevice*) override
    {
        auto* reply = new HandReply(request, this);
        replies << reply;
        return reply;
    }
};

} // namespace corvel::test
