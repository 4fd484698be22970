#include "app/AppUpdateChecker.h"
#include "app/CorvelFocusApp.h"
#include "core/InfoOptions.h"
#include "platform/ClickBeforeKeyFilter.h"
#include "platform/QuitSignals.h"

#include <QApplication>

#include <malloc.h>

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
    // Memory the app keeps all day. A fixed trim threshold (malloc's starting one) also fixes the
    // size above which blocks get their own mapping: else the first large block freed (a window's
    // capture) raises both for good, and later large buffers and the recognition engine's line
    // scratch stay in the heaps as free but resident holes. Four heaps, not eight a core: the
    // app's threads mostly wait, and each heap keeps free memory of its own.
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    mallopt(M_ARENA_MAX, 4);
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
