#include "ai/NodeRuntime.h"

#include "core/KoreanParticles.h"
#include "platform/ProcessRunner.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <pwd.h>
#include <unistd.h>

namespace corvel {

std::optional<QString> NodeRuntime::Status::userMessage() const
{
    const QString minimum = QString::number(minimumMajorVersion);
    switch (m_kind) {
    case Kind::Ready:
        return std::nullopt;
    case Kind::TooOld:
        return QStringLiteral("깔려 있는 Node가 ") + m_version + particle(m_version, QStringLiteral("이에요/예요"))
            + QStringLiteral(". ") + minimum + QStringLiteral(" 이상이 필요해요.");
    case Kind::Missing:
        return QStringLiteral("이 컴퓨터에 Node가 없어요. Node ") + minimum
            + QStringLiteral(" 이상을 깔면 이 컴퓨터에서 AI를 돌릴 수 있어요.");
    }
    return std::nullopt;
}

QStringList NodeRuntime::defaultCandidates()
{
    // Homebrew on Linux, a hand-installed Node, the distribution's package; version managers
    // in the home folder are found through the login shell.
    return {QStringLiteral("/home/linuxbrew/.linuxbrew/bin/node"), QStringLiteral("/usr/local/bin/node"),
            QStringLiteral("/usr/bin/node")};
}

bool NodeRuntime::isExecutableFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && ::access(QFile::encodeName(path).constData(), X_OK) == 0;
}

QCoro::Task<std::optional<QString>> NodeRuntime::run(QString program, QStringList arguments,
                                                    std::chrono::milliseconds timeout)
{
    ProcessRequest request;
    request.program = std::move(program);
    request.arguments = std::move(arguments);
    request.timeout = timeout;
    const ProcessResult result = co_await ProcessRunner::system().run(std::move(request));
    if (!result.succeeded()) co_return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(result.standardOutput);
    if (decoder.hasError()) co_return std::nullopt;
    co_return text;
}

int NodeRuntime::majorVersion(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && !text[start].isNumber()) ++start;
    qsizetype end = start;
    while (end < text.size() && text[end].isNumber()) ++end;
    if (start == end) return 0;
    bool ok = false;
    const int value = text.mid(start, end - start).toInt(&ok, 10);
    return ok ? value : 0;
}

QString NodeRuntime::loginShell()
{
    const QString fromEnvironment = qEnvironmentVariable("SHELL");
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_shell && *entry->pw_shell)
        return QFile::decodeName(entry->pw_shell);
    return QStringLiteral("/bin/sh");
}

QCoro::Task<std::optional<QString>> NodeRuntime::loginShellNodePath(Options options)
{
    const QString shell = options.shell.value_or(loginShell());
    const QStringList arguments{QStringLiteral("-l"), QStringLiteral("-c"), QStringLiteral("command -v node")};
    const auto output = co_await run(shell, arguments, options.shellTimeout);
    if (!output) co_return std::nullopt;
    const QString trimmed = output->trimmed();
    if (trimmed.isEmpty()) co_return std::nullopt;
    co_return trimmed;
}

QCoro::Task<std::optional<NodeRuntime::Status>> NodeRuntime::statusOf(QString candidate,
                                                                    std::chrono::milliseconds timeout)
{
    if (!isExecutableFile(candidate)) co_return std::nullopt;
    const QStringList arguments{QStringLiteral("--version")};
    const auto output = co_await run(candidate, arguments, timeout);
    if (!output) co_return std::nullopt;
    const QString version = output->trimmed();
    if (version.isEmpty()) co_return std::nullopt;
    if (majorVersion(version) < minimumMajorVersion) co_return Status::tooOld(candidate, version);
    co_return Status::ready(candidate, version);
}

QCoro::Task<NodeRuntime::Status> NodeRuntime::detect()
{
    Options options;
    co_return co_await detect(std::move(options));
}

QCoro::Task<NodeRuntime::Status> NodeRuntime::detect(Options options)
{
    for (const QString& candidate : std::as_const(options.fixedCandidates))
        if (auto status = co_await statusOf(candidate, options.versionTimeout)) co_return *status;
    // The login shell reads the user's profile, where a version manager can take seconds: it is
    // asked only when no fixed place has a Node that answers, and its answer comes after them.
    const auto fromShell = co_await loginShellNodePath(options);
    if (fromShell && !options.fixedCandidates.contains(*fromShell))
        if (auto status = co_await statusOf(*fromShell, options.versionTimeout)) co_return *status;
    co_return Status::missing();
}

} // namespace corvel
