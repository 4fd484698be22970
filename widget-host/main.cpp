#include "core/InfoOptions.h"
#include "platform/QuitSignals.h"
#include "widget/extension/WidgetHostProgram.h"

#include <QApplication>

namespace {

constexpr const char* help = R"(Usage: corvelfocus-widgets
       corvelfocus-widgets --help | --version

CorvelFocus widgets on the desktop: the focus list, today's time, or both. With no widget placed,
or when started again, it opens the gallery to place one.

Options:
  -h, --help      print this text and end
  -v, --version   print the version and end

See corvelfocus-widgets(1).
)";

} // namespace

int main(int argc, char* argv[])
{
    // Before the application object: these print and end without a display or the gallery.
    if (const auto status = corvel::answerInfoOptions(argc, argv, "corvelfocus-widgets", help)) return *status;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("corvelfocus-widgets"));
    QApplication::setOrganizationName(QStringLiteral("CorvelFocus"));
    QApplication::setDesktopFileName(QStringLiteral("com.corvel.focus.widgets"));
    // The widgets are tool windows; closing the gallery must not end the host.
    QApplication::setQuitOnLastWindowClosed(false);
    corvel::quitOnTerminationSignals();
    return corvel::runWidgetHostProgram();
}
