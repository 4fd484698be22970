#include "ai/NodeNotice.h"

#include "platform/UrlOpener.h"

#include <QClipboard>
#include <QGuiApplication>

namespace corvel {

void NodeNotice::openNodeDownloadPage()
{
    UrlOpener::system().open(downloadPage);
}

void NodeNotice::copyInstallCommand()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(installCommand());
}

} // namespace corvel
