#pragma once

#include "platform/GlobalShortcut.h"
#include "platform/gnome/GnomeShell.h"

namespace corvel {

// A key combination grabbed by our Shell extension, which signals this program: GNOME 43 has no
// global-shortcuts portal and refuses key grabs to ordinary applications.
class GnomeShortcut final : public GlobalShortcut {
    Q_OBJECT
public:
    // `accelerator` in GTK's notation, e.g. "<Control><Alt>n".
    GnomeShortcut(GnomeShell shell, QString accelerator, QObject* parent = nullptr);
    ~GnomeShortcut() override;

    Outcome grab() override;
    void release() override;

private Q_SLOTS:
    void onActivated();

private:
    GnomeShell m_shell;
    QString m_accelerator;
    bool m_grabbed = false;
};

} // namespace corvel
