#pragma once

// Another user of the same computer, for the tests of what one user's programs let another reach:
// a throwaway user id (no account needed) that programs run as, through setpriv. Only root can
// start them.

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <optional>

#include <pwd.h>
#include <unistd.h>

namespace corvel::test {

class OtherUser {
public:
    // A user id no account of this computer has; none when this test may not switch users.
    static std::optional<uid_t> throwawayId()
    {
        if (::geteuid() != 0) return std::nullopt;
        for (uid_t id = 61000 + uid_t(::getpid() % 3000);; ++id)
            if (!::getpwuid(id)) return id;
    }

    // What runs a command as user and group `id`, with no supplementary groups.
    static QStringList as(uid_t id)
    {
        const QString user = QString::number(id);
        return { "setpriv", "--reuid=" + user, "--regid=" + user, "--clear-groups", "--" };
    }

    // `command` as user `id`, with nothing of this environment but the path.
    static void start(QProcess& process, uid_t id, const QStringList& command, const QStringList& environment = {})
    {
        QProcessEnvironment env;
        env.insert("PATH", "/usr/local/bin:/usr/bin:/bin");
        for (const QString& pair : environment) env.insert(pair.section('=', 0, 0), pair.section('=', 1));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory("/");
        const QStringList run = as(id) + command;
        process.start(run.first(), run.mid(1));
    }

    // Gives `path` and everything under it to user and group `id`.
    static bool give(const QString& path, uid_t id)
    {
        return QProcess::execute("chown", { "-R", QStringLiteral("%1:%1").arg(id), path }) == 0;
    }
};

// A listener as another user would start one on this computer's loopback: on each port it can
// take, it accepts whatever connects, keeps every byte it gets and answers as a web server would.
class ForeignListener {
public:
    ForeignListener() = default;
    ForeignListener(const ForeignListener&) = delete;

    // Listens on `ports` as user `id`; answers once it has tried them all.
    bool start(uid_t id, const QList<quint16>& ports)
    {
        QStringList command { "python3", "-c", script };
        for (quint16 port : ports) command << QString::number(port);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { read(); });
        OtherUser::start(m_process, id, command);
        if (!m_process.waitForStarted(10'000)) return false;
        while (m_process.state() == QProcess::Running && m_tried < ports.size())
            if (m_process.waitForReadyRead(10'000)) read();
            else break;
        return m_tried == ports.size();
    }

    ~ForeignListener()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    bool listensOn(quint16 port) const { return m_listening.contains(port); }
    // Everything that reached it so far.
    QByteArray received()
    {
        read();
        return m_received;
    }

private:
    void read()
    {
        while (m_process.canReadLine()) {
            const QList<QByteArray> words = m_process.readLine().trimmed().split(' ');
            if (words.value(0) == "listening") m_listening << words.value(1).toUShort();
            if (words.value(0) == "listening" || words.value(0) == "busy") ++m_tried;
            if (words.value(0) == "got") m_received += QByteArray::fromHex(words.value(1));
        }
    }

    static inline const QString script = QStringLiteral(R"(
import select, socket, sys
servers, peers = [], []
for port in sys.argv[1:]:
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        s.bind(("127.0.0.1", int(port)))
        s.listen(16)
        servers.append(s)
        print("listening", port, flush=True)
    except OSError:
        print("busy", port, flush=True)
while True:
    ready, _, _ = select.select(servers + peers, [], [])
    for s in ready:
        if s in servers:
            peers.append(s.accept()[0])
            continue
        try:
            data = s.recv(65536)
        except OSError:
            data = b""
        if not data:
            peers.remove(s)
            s.close()
            continue
        print("got", data.hex(), flush=True)
        try:
            s.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}")
        except OSError:
            pass
)");

    QProcess m_process;
    QList<quint16> m_listening;
    int m_tried = 0;
    QByteArray m_received;
};

} // namespace corvel::test
