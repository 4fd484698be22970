#include "platform/DesktopEntryIndex.h"
#include "platform/x11/X11ActiveWindowReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace corvel;

namespace {

class DesktopEntryIndexTest : public ::testing::Test {
protected:
    QTemporaryDir user, system;

    void write(const QTemporaryDir& dir, const QString& relative, const QByteArray& content)
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    DesktopEntryIndex index() { return DesktopEntryIndex({user.path(), system.path()}); }
};

} // namespace

TEST_F(DesktopEntryIndexTest, WindowClass_FindsEntryByStartupClassThenByFileName)
{
    write(system, "google-chrome.desktop",
          "[Desktop Entry]\nType=Application\nName=Google Chrome\nName[ko]=Chrome 브라우저\nStartupWMClass=Google-chrome\n");
    write(system, "org.gnome.TextEditor.desktop",
          "[Desktop Entry]\nType=Application\nName=Text Editor\nName[ko_KR]=텍스트 편집기\nName[ko]=편집기\n");
    write(system, "firefox-esr.desktop", "[Desktop Entry]\nType=Application\nName=Firefox ESR\nStartupWMClass=Firefox-esr\n");
    write(system, "kde/konsole.desktop", "[Desktop Entry]\nType=Application\nName=Konsole\n");
    auto idx = index();

    struct Case {
        const char* instance;
        const char* wmClass;
        const char* id; // empty: no entry
        const char* name;
    } cases[] = {
        {"google-chrome", "Google-chrome", "google-chrome", "Chrome 브라우저"},
        {"Navigator", "firefox-esr", "firefox-esr", "Firefox ESR"},
        {"org.gnome.TextEditor", "org.gnome.TextEditor", "org.gnome.TextEditor", "텍스트 편집기"},
        {"kde-konsole", "", "kde-konsole", "Konsole"},
        {"gimp", "Gimp-2.10", "", ""},
    };
    for (const auto& c : cases) {
        const auto entry = idx.entryForWindowClass(QString::fromUtf8(c.instance), QString::fromUtf8(c.wmClass));
        if (!*c.id) {
            EXPECT_FALSE(entry) << c.instance;
            continue;
        }
        ASSERT_TRUE(entry) << c.instance;
        EXPECT_EQ(entry->id, QString::fromUtf8(c.id));
        EXPECT_EQ(entry->displayName(), QString::fromUtf8(c.name));
    }
}

TEST_F(DesktopEntryIndexTest, EarlierFolderHidesLater_HiddenEntryHidesToo)
{
    write(user, "editor.desktop", "[Desktop Entry]\nType=Application\nName=Mine\n");
    write(system, "editor.desktop", "[Desktop Entry]\nType=Application\nName=System\n");
    write(user, "gone.desktop", "[Desktop Entry]\nType=Application\nName=Gone\nHidden=true\n");
    write(system, "gone.desktop", "[Desktop Entry]\nType=Application\nName=Still here\n");
    write(system, "link.desktop", "[Desktop Entry]\nType=Link\nName=Not an app\n");
    auto idx = index();
    EXPECT_EQ(idx.entry(QStringLiteral("editor"))->name, QStringLiteral("Mine"));
    EXPECT_FALSE(idx.entry(QStringLiteral("gone")));
    EXPECT_FALSE(idx.entry(QStringLiteral("link")));
}

TEST_F(DesktopEntryIndexTest, ApplicationOfWindow_OneIdentifierScheme)
{
    write(system, "org.gnome.Settings.desktop",
          "[Desktop Entry]\nType=Application\nName=Settings\nName[ko]=설정\nStartupWMClass=gnome-control-center\n");
    auto idx = index();
    X11WindowFacts settings;
    settings.wmInstance = QStringLiteral("gnome-control-center");
    settings.wmClass = QStringLiteral("Gnome-control-center");
    settings.pid = 42;
    EXPECT_EQ(X11ActiveWindowReader::applicationOf(settings, idx),
              (FrontmostApp{QStringLiteral("설정"), QStringLiteral("org.gnome.Settings"), 42}));

    // No entry: the class is the identifier and the name, not the process's name, which the
    // kernel cuts to 15 characters.
    X11WindowFacts unknown;
    unknown.wmInstance = QStringLiteral("gimp");
    unknown.wmClass = QStringLiteral("Gimp-2.10");
    EXPECT_EQ(X11ActiveWindowReader::applicationOf(unknown, idx),
              (FrontmostApp{QStringLiteral("Gimp-2.10"), QStringLiteral("Gimp-2.10"), 0}));
    X11WindowFacts widgets;
    widgets.wmInstance = QStringLiteral("corvelfocus-widgets");
    widgets.wmClass = QStringLiteral("corvelfocus-widgets");
    widgets.pid = qint32(QCoreApplication::applicationPid());
    ASSERT_LE(X11ActiveWindowReader::processName(widgets.pid).size(), 15);
    EXPECT_EQ(X11ActiveWindowReader::applicationOf(widgets, idx).name, QStringLiteral("corvelfocus-widgets"));
    // Only the instance known: it names the program.
    X11WindowFacts instanceOnly;
    instanceOnly.wmInstance = QStringLiteral("scratchpad");
    instanceOnly.pid = widgets.pid;
    EXPECT_EQ(X11ActiveWindowReader::applicationOf(instanceOnly, idx).name, QStringLiteral("scratchpad"));
    // Neither: the process's own name.
    X11WindowFacts bare;
    bare.pid = widgets.pid;
    EXPECT_EQ(X11ActiveWindowReader::applicationOf(bare, idx).name, X11ActiveWindowReader::processName(bare.pid));

    EXPECT_EQ(X11ActiveWindowReader::applicationOf(X11WindowFacts{}, idx),
              (FrontmostApp{QStringLiteral("알 수 없는 앱"), QStringLiteral("unknown"), 0}));
}

TEST(FrontmostApp, Fallbacks)
{
    EXPECT_EQ(FrontmostApp::make(QStringLiteral("파일"), QStringLiteral("org.gnome.Nautilus"), 3),
              (FrontmostApp{QStringLiteral("파일"), QStringLiteral("org.gnome.Nautilus"), 3}));
    EXPECT_EQ(FrontmostApp::make({}, QStringLiteral("xterm"), 4), (FrontmostApp{QStringLiteral("xterm"), QStringLiteral("xterm"), 4}));
    EXPECT_EQ(FrontmostApp::make({}, {}, 5),
              (FrontmostApp{QStringLiteral("알 수 없는 앱"), QStringLiteral("unknown"), 5}));
}
