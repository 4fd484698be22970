#pragma once

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

namespace corvel {

struct LocalBackendSetup;

// Keeps the local backend program running for as long as this app runs: the running copy of the
// app owns it, so a later launch that only hands its links over never starts or stops one. A
// backend that ends (killed, crashed) is started again at once, and again at a slower pace while
// it cannot start (its data file held, say). It goes with the app: asked
// to stop at the app's end, and by the system should the app be killed. Main thread only.
class LocalBackendKeeper : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString program;
        QStringList arguments;
        // Where the program's error output goes (appended, owner-only); empty: nowhere.
        QString logFile;
        // A file the program is started only once it exists; empty: none.
        QString waitsFor;
        // Arguments of a run of the program that makes that file, once, before the first start;
        // empty: the file is waited for. The run prints the account it made.
        QStringList prepareArguments;
        // Put into the program's environment: what must not show in the process list.
        QList<QPair<QString, QString>> environment;
        // The app's stable address of the backend (BackendRoute): each start's port and
        // certificate, as the program prints them, are pinned to it, and unpinned when it ends.
        // Empty: nothing pinned (a developer's fixed port).
        QUrl address;
    };

    // An account a preparing run made, with the password it printed.
    struct Account {
        QString email;
        QString password;
    };

    static constexpr std::chrono::milliseconds firstRestartDelay{250};
    static constexpr std::chrono::milliseconds longestRestartDelay{8'000};
    // A backend that ran this long before it ended is started again without delay growth.
    static constexpr std::chrono::milliseconds steadyRun{10'000};
    // How often a missing file waited for is looked for.
    static constexpr std::chrono::milliseconds waitCheck{1'000};

    // The local backend over the user's data. It waits for the data file scripts/run prepares
    // with the account: started before, it would make an empty one that no one can sign in to
    // and that scripts/run, finding it held, would leave without an account. Installed software
    // prepares the file and its account itself. Over a shared database it waits for nothing (the
    // accounts are the database's), and the connection string, which may hold a password, goes in
    // its environment, out of the process list.
    static Options forLocalBackend(const LocalBackendSetup& setup);

    explicit LocalBackendKeeper(Options options, QObject* parent = nullptr);
    ~LocalBackendKeeper() override;

    // Starts the program and waits (the loop blocked, at most `wait`) until it says it listens,
    // so the app's first requests find it; keeps it running from then on. A missing file it
    // waits for is prepared first when the options say how; a preparation slower than `wait`
    // goes on with the loop running, and the program starts once it has ended (preparationEnded).
    void start(std::chrono::milliseconds wait = std::chrono::milliseconds(10'000));
    // The account the preparation made, handed out once.
    std::optional<Account> takeMadeAccount() { return std::exchange(m_madeAccount, std::nullopt); }
    bool isPreparing() const { return m_preparing != nullptr; }
    // Stops the program (SIGTERM, then SIGKILL) and starts it no more.
    void stop();

    bool isListening() const { return m_listening; }
    qint64 processId() const { return m_process ? m_process->processId() : 0; }
    int starts() const { return m_starts; }

Q_SIGNALS:
    // The program said it listens (after each start), and proved where (its certificate pinned).
    void listening();
    // A preparation that outlasted start() ended: with an account (takeMadeAccount) or without.
    void preparationEnded();

private:
    void logErrorsOf(QProcess& process) const;
    void prepare(const QDeadlineTimer& deadline);
    void prepared(QProcess& process);
    void launch();
    void readOutput();
    void ended();
    void unpin();

    Options m_options;
    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QProcess> m_preparing;
    QTimer m_restart;
    QElapsedTimer m_running;
    std::chrono::milliseconds m_delay = firstRestartDelay;
    QByteArray m_pending;
    QByteArray m_certificateLine;
    std::optional<Account> m_madeAccount;
    bool m_stopped = false;
    bool m_listening = false;
    int m_starts = 0;
};

} // namespace corvel
