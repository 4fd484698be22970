// Loaded into KWin by CorvelFocus: tells the app which window is active (its application, process,
// title and frame) and keeps the desktop widgets below other windows on every desktop.
// Plasma 5 names windows "clients", Plasma 6 "windows"; both are served.

var service = "com.corvel.focus.KWin";
var path = "/com/corvel/focus/KWin";
var iface = "com.corvel.focus.KWin";
var widgetsEntry = "com.corvel.focus.widgets";

// KWin 5 hands some names over as byte arrays.
function text(value) {
    if (value === undefined || value === null) return "";
    if (typeof value === "string") return value;
    if (value instanceof ArrayBuffer) {
        var bytes = new Uint8Array(value);
        var out = "";
        for (var i = 0; i < bytes.length; ++i) out += String.fromCharCode(bytes[i]);
        try {
            return decodeURIComponent(escape(out));
        } catch (e) {
            return out;
        }
    }
    return String(value);
}

function describe(window) {
    if (!window) return {};
    var frame = window.frameGeometry;
    return {
        desktopFile: text(window.desktopFileName),
        windowClass: text(window.resourceClass),
        pid: window.pid || 0,
        title: text(window.caption),
        x: frame ? frame.x : 0,
        y: frame ? frame.y : 0,
        width: frame ? frame.width : 0,
        height: frame ? frame.height : 0
    };
}

var active = null;

function report() {
    callDBus(service, path, iface, "WindowActivated", JSON.stringify(describe(active)));
}

function follow(window) {
    if (active) {
        // The window may be gone already.
        try {
            active.captionChanged.disconnect(report);
            active.frameGeometryChanged.disconnect(report);
        } catch (e) {
        }
    }
    active = window || null;
    if (active) {
        active.captionChanged.connect(report);
        active.frameGeometryChanged.connect(report);
    }
    report();
}

function keepWidgetBelow(window) {
    if (!window || text(window.desktopFileName) !== widgetsEntry) return;
    window.keepBelow = true;
    window.onAllDesktops = true;
    window.skipTaskbar = true;
    window.skipPager = true;
    window.skipSwitcher = true;
}

var activated = workspace.windowActivated || workspace.clientActivated;
var added = workspace.windowAdded || workspace.clientAdded;
var existing = workspace.windowList ? workspace.windowList() : workspace.clientList();

activated.connect(follow);
added.connect(keepWidgetBelow);
for (var i = 0; i < existing.length; ++i) keepWidgetBelow(existing[i]);
follow(workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient);
