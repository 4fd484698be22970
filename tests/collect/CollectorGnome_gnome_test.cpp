// The collector on a headless GNOME (Wayland) session with our Shell extension: focus moves
// between a Qt and a GTK window become samples and uploaded blocks with their applications and
// titles. The clock is the harness's: five minutes of ticks take seconds.

#include "CollectorHarness.h"
#include "HeadlessDesktop.h"
#include "RunSync.h"

#include "platform/DesktopEntryIndex.h"
#include "platform/gnome/GnomeActiveWindowReader.h"
#include "platform/gnome/GnomeShell.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

TEST(CollectorGnome, FocusMovesBetweenQtAndGtkWindows_BecomeBlocksWithTheirAppsAndTitles)
{
    HeadlessDesktop::Options options;
    options.enableCorvelExtension = true;
    QString why;
    auto desktop = HeadlessDesktop::startGnome(options, &why);
    ASSERT_TRUE(desktop) << why.toStdString();
    GnomeShell shell(desktop->sessionBus());
    ASSERT_TRUE(desktop->addDesktopEntry(QStringLiteral("corvel-qt-test"), QStringLiteral("큐티 시험 창")));
    ASSERT_TRUE(desktop->addDesktopEntry(QStringLiteral("corvel-gtk-test"), QStringLiteral("지티케이 시험 창")));
    DesktopEntryIndex index({desktop->applicationsFolder()});
    GnomeActiveWindowReader reader(shell, index);
    const auto inFront = [&](const QString& title) {
        return shell.focusedWindow().value_or(GnomeFocusedWindow{}).title == title;
    };

    MutterRemoteInput input(desktop->sessionBus());
    ASSERT_TRUE(input.ok());

    CollectorHarness::Options harness;
    harness.windowReader = &reader;
    CollectorHarness h(harness);
    h.input.seconds = 1;

    QProcess* qt = desktop->openWindow(HeadlessDesktop::Toolkit::Qt, QStringLiteral("corvel-qt-test"), QStringLiteral("계획서.md"));
    ASSERT_TRUE(qt);
    ASSERT_TRUE(input.repeatUntil([&] { input.click(640, 400); }, [&] { return inFront(QStringLiteral("계획서.md")); }));
    h.ticks(5);
    QProcess* gtk = desktop->openWindow(HeadlessDesktop::Toolkit::Gtk, QStringLiteral("corvel-gtk-test"), QStringLiteral("받은 편지함"));
    ASSERT_TRUE(gtk);
    // Opened without the user's action, it waits below: the keys a user presses to switch.
    ASSERT_TRUE(input.repeatUntil([&] { input.pressKeys({MutterRemoteInput::keyAlt, MutterRemoteInput::keyTab}); },
                                  [&] { return inFront(QStringLiteral("받은 편지함")); }));
    h.ticks(6);

    QSet<std::pair<QString, QString>> seen;
    for (const Sample& s : h.samples()) seen.insert({s.appName, s.windowTitle.value_or(QString())});
    const QSet<std::pair<QString, QString>> expected{{QStringLiteral("큐티 시험 창"), QStringLiteral("계획서.md")},
                                                    {QStringLiteral("지티케이 시험 창"), QStringLiteral("받은 편지함")}};
    EXPECT_EQ(seen, expected);

    h.blockCycle();
    QSet<std::pair<QString, QString>> uploaded;
    for (const auto& row : h.uploadedRows())
        uploaded.insert({row.toObject().value("app_name").toString(), row.toObject().value("window_title").toString()});
    EXPECT_EQ(uploaded, expected);
    EXPECT_EQ(h.collector().lastErrorMessage(), std::nullopt);
}
