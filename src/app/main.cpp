#include "app/AppUpdateChecker.h"
#include "app/CorvelFocusApp.h"
#include "core/InfoOptions.h"
#include "platform/ClickBeforeKeyFilter.h"
#include "platform/QuitSignals.h"

#include <QApplication>

namespace {

constexpr const char* help = R"(Usage: corvelfocus [link...]
       corvelfocus --help | --version

The CorvelFocus tray app: it records what you work on and plans your day. It runs once per user;
a second start hands its links to the running copy and ends.

Arguments:
  link            a corvel:// or corvelfocus:// link, such as corvelfocus://plan (the plan page),
                  corvelfocus://today or corvelfocus://add (the quick-add panel)

Options:
  -h, --help      print this text and end
  -v, --version   print the version and end

See corvelfocus(1).
)";

} // namespace

int main(int argc, char* argv[])
{
    // Before the application object: these print and end without a display or the running copy.
    if (const auto status = corvel::answerInfoOptions(argc, argv, "corvelfocus", help)) return *status;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("CorvelFocus"));
    QApplication::setOrganizationName(QStringLiteral("CorvelFocus"));
    QApplication::setApplicationVersion(corvel::appShortVersion());
    QApplication::setDesktopFileName(QStringLiteral("com.corvel.focus"));
    QApplication::setQuitOnLastWindowClosed(false);
    corvel::quitOnTerminationSignals();
    const corvel::ClickBeforeKeyFilter clickBeforeKey;

    corvel::CorvelFocusApp::Options options;
    options.links = QApplication::arguments().mid(1);
    corvel::CorvelFocusApp shell(options);
    if (!shell.start()) return 0;
    return QApplication::exec();
}
