#pragma once

#include <QHostAddress>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace corvel::test {

// A loopback HTTP server that only counts who calls: a view showing data must never call it.
class CountingHttpServer {
public:
    CountingHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++m_connections;
                socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    int connections() const { return m_connections; }

    // Text that is harmless as plain text and would call this server, draw a local file and
    // turn bold if a view read it as rich text; `tag` tells the fields apart.
    QString markup(const QString& tag) const
    {
        return QStringLiteral(R"(<img src="http://127.0.0.1:%1/track.png?who=%2"><img src="file:///etc/hostname"><b>%2</b>)")
            .arg(port())
            .arg(tag);
    }

private:
    QTcpServer m_server;
    int m_connections = 0;
};

// Every shown text item under `root` (the visual tree) whose text holds `needle`, with the tag
// that follows it in CountingHttpServer::markup, and whether it is drawn as plain text.
struct ShownMarkup {
    QString tag;
    bool plain = false;
};

inline void collectShownMarkup(QQuickItem* item, QList<ShownMarkup>& out)
{
    if (!item || !item->isVisible()) return;
    const bool isText = item->inherits("QQuickText") || item->inherits("QQuickTextEdit");
    if (isText) {
        const QString text = item->property("text").toString();
        const qsizetype at = text.indexOf(QStringLiteral("?who="));
        if (at >= 0) {
            const qsizetype end = text.indexOf(u'"', at);
            ShownMarkup shown;
            shown.tag = text.mid(at + 5, end - at - 5);
            shown.plain = item->property("textFormat").toInt() == 0; // Text.PlainText / TextEdit.PlainText
            out.append(shown);
        }
    }
    for (QQuickItem* child : item->childItems()) collectShownMarkup(child, out);
}

inline QList<ShownMarkup> shownMarkup(QQuickItem* root)
{
    QList<ShownMarkup> out;
    collectShownMarkup(root, out);
    return out;
}

} // namespace corvel::test
