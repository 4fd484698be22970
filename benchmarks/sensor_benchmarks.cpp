// One sampling tick's window reads (active window, application, title, frame, idle seconds)
// and a capture of the window for screen text, against a real X server. Reading the text has
// its own benchmark.
#include "platform/DesktopEntryIndex.h"
#include "platform/x11/X11ActiveWindowReader.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11InputIdleSource.h"
#include "platform/x11/X11ScreenCapture.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <unistd.h>
#include "RunBenchmarks.h"

using namespace corvel;

namespace {

// A titled window made active the way a window manager would.
struct ActiveTestWindow {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_window_t window = 0;

    xcb_atom_t atom(const char* name)
    {
        auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return a;
    }

    ActiveTestWindow()
    {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 100, 100, 1280, 800, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        const QByteArray title = QStringLiteral("주간 보고서.md — Visual Editor").toUtf8();
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                            uint32_t(title.size()), title.constData());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, 25,
                            "gnome-terminal\0Gnome-terminal\0");
        const uint32_t pid = uint32_t(::getpid());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_map_window(c, window);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1,
                            &window);
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    ~ActiveTestWindow() { xcb_disconnect(c); }
};

void BM_ActiveWindowTitleFrameIdle(benchmark::State& state)
{
    if (sessionDisplayServer() != DisplayServer::X11) {
        state.SkipWithError("needs an X server (run under Xvfb)");
        return;
    }
    ActiveTestWindow window;
    X11ActiveWindowReader reader; // the session's connection and the installed applications
    X11InputIdleSource idle;
    for (auto _ : state) {
        const auto app = reader.readCurrent();
        const auto focused = reader.readFocusedWindow(app ? app->pid : 0);
        const auto seconds = idle.secondsSinceLastInput();
        benchmark::DoNotOptimize(focused);
        benchmark::DoNotOptimize(seconds);
        if (!app || !focused.frame) state.SkipWithError("the window was not read");
    }
}
BENCHMARK(BM_ActiveWindowTitleFrameIdle)->Unit(benchmark::kMicrosecond);

// The app's own CPU for one 1280×800 capture (the server's copy is the X server's); the image
// goes before the next one, as a read lets it go.
void BM_WindowCapture(benchmark::State& state, X11ScreenCapture::Transfer transfer)
{
    if (sessionDisplayServer() != DisplayServer::X11) {
        state.SkipWithError("needs an X server (run under Xvfb)");
        return;
    }
    ActiveTestWindow window;
    X11ScreenCapture capture(&X11Connection::session, DesktopEntryIndex::system(), transfer);
    for (auto _ : state) {
        const auto image = capture.captureWindow(window.window, {}, QSize(1280, 800));
        if (!image) state.SkipWithError("the window was not captured");
        benchmark::DoNotOptimize(image->constBits()[image->sizeInBytes() - 1]);
    }
    state.counters["shared"] = capture.lastCaptureShared() ? 1 : 0;
}
BENCHMARK_CAPTURE(BM_WindowCapture, shared_memory, X11ScreenCapture::Transfer::SharedMemoryFirst)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WindowCapture, get_image, X11ScreenCapture::Transfer::GetImageOnly)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return runBenchmarks<QGuiApplication>(argc, argv);
}
