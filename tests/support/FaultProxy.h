#pragma once

#include "FakeBackend.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

class QTcpServer;

namespace corvel::test {

// A loopback proxy in front of the fake backend. Requests pass through unchanged; chosen ones
// reach the backend, are acted on, and then lose their answer on the way back: the connection
// is reset, the answer is held back for good, or another answer takes its place.
class FaultProxy : public QObject {
    Q_OBJECT
public:
    enum class Fault {
        ResetAfterAnswer, // the backend answered; the caller's connection is cut instead
        Stall,            // the backend answered; the caller never hears of it
        Replace,          // the backend answered; the caller gets `replacement` instead
    };

    explicit FaultProxy(QObject* parent = nullptr);
    ~FaultProxy() override;

    // Listens on 127.0.0.1 for callers of the backend at `target`.
    bool listen(const QUrl& target);
    QUrl url() const;

    // The next `times` requests with this method under `pathPrefix` (e.g. "/rest/v1/todos") get
    // the fault.
    void spoil(Fault fault, const QByteArray& method, const QString& pathPrefix, int times = 1,
               const FakeResponse& replacement = {});
    // Requests a fault was applied to so far.
    int spoiledCount() const { return m_spoiled; }

private:
    class Connection;
    struct Rule {
        Fault fault;
        QByteArray method;
        QString pathPrefix;
        int remaining;
        FakeResponse replacement;
    };

    std::optional<Rule> takeRule(const QByteArray& method, const QString& path);

    QUrl m_target;
    QTcpServer* m_server;
    QList<Rule> m_rules;
    int m_spoiled = 0;
};

} // namespace corvel::test
