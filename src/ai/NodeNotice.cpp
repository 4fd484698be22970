#include "ai/NodeNotice.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

namespace corvel {

void NodeNotice::openNodeDownloadPage()
{
    QDesktopServices::openUrl(downloadPage);
}

void NodeNotice::copyInstallCommand()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(installCommand());
}

} // namespace corvel
