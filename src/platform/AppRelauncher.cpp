#include "platform/AppRelauncher.h"

#include <QCoreApplication>
#include <QProcess>

namespace corvel {

namespace {

std::function<void()>& beforeRelaunch()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

AppRelauncher::Command AppRelauncher::commandFor(const QString& executablePath)
{
    return {QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("sleep 1; exec \"$0\""), executablePath}};
}

void AppRelauncher::setBeforeRelaunch(std::function<void()> hook)
{
    beforeRelaunch() = std::move(hook);
}

void AppRelauncher::relaunch(const QString& executablePath, const Starter& start)
{
    if (beforeRelaunch()) beforeRelaunch()();
    if (!executablePath.isEmpty()) start(commandFor(executablePath));
    QCoreApplication::quit();
}

void AppRelauncher::relaunch()
{
    relaunch(QCoreApplication::applicationFilePath(),
             [](const Command& command) { return QProcess::startDetached(command.program, command.arguments); });
}

} // namespace corvel
