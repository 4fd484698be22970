#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace corvel {

// Finds a usable Node on this machine for the local AI runner and words the notice the user
// reads when there is none. No state: every call detects afresh.
//
// Every child runs off the UI thread with a time-out, so a login shell whose profile hangs
// cannot freeze the app: it just adds no candidate.
class NodeRuntime {
public:
    static constexpr int minimumMajorVersion = 22;

    class Status {
    public:
        enum class Kind { Ready, TooOld, Missing };

        static Status ready(QString path, QString version) { return {Kind::Ready, std::move(path), std::move(version)}; }
        static Status tooOld(QString path, QString version) { return {Kind::TooOld, std::move(path), std::move(version)}; }
        static Status missing() { return {Kind::Missing, {}, {}}; }

        Kind kind() const { return m_kind; }
        bool isReady() const { return m_kind == Kind::Ready; }
        // Empty for `missing`.
        const QString& path() const { return m_path; }
        const QString& version() const { return m_version; }

        // None when ready; the notice the user reads otherwise.
        std::optional<QString> userMessage() const;

        bool operator==(const Status&) const = default;

    private:
        Status(Kind kind, QString path, QString version)
            : m_kind(kind), m_path(std::move(path)), m_version(std::move(version)) {}

        Kind m_kind;
        QString m_path;
        QString m_version;
    };

    // Where detection looks and how long it waits; tests point it at fake executables.
    struct Options {
        QStringList fixedCandidates = defaultCandidates();
        // The login shell to ask; none: $SHELL, else the password database's shell.
        std::optional<QString> shell;
        std::chrono::milliseconds versionTimeout{5'000};
        std::chrono::milliseconds shellTimeout{10'000};
    };

    static QStringList defaultCandidates();

    static QCoro::Task<Status> detect();

    // The fixed candidates in turn, then the login shell's answer unless already listed; the
    // first that tells its version decides.
    static QCoro::Task<Status> detect(Options options);

    // The path of Node that the user's login shell finds, or none.
    static QCoro::Task<std::optional<QString>> loginShellNodePath(Options options);

    // The user's login shell: $SHELL, else the password database's entry, else /bin/sh.
    static QString loginShell();

    // Runs an executable; its standard output as UTF-8 text, none on launch failure, non-zero
    // exit, time-out or output that is not UTF-8.
    static QCoro::Task<std::optional<QString>> run(QString program, QStringList arguments,
                                                   std::chrono::milliseconds timeout);

    // The first run of digits in `text` read as a decimal number; 0 when there is none or it
    // does not fit.
    static int majorVersion(QStringView text);

    static bool isExecutableFile(const QString& path);

    NodeRuntime() = delete;

private:
    // Ready or too old when `candidate` runs and tells a version; none otherwise.
    static QCoro::Task<std::optional<Status>> statusOf(QString candidate, std::chrono::milliseconds timeout);
};

} // namespace corvel
