// The part of the CorvelFocus extension shared by every GNOME Shell version. The build wraps it
// in the import form the version loads (a legacy script for 43-44, an ES module from 45 on).
//
// What it gives the user's own session bus, and nothing else: the focused window's application,
// process, title and frame with a signal when focus or title changes; one key combination that
// signals the app; and the desktop widgets of CorvelFocus kept below other windows.

const BUS_NAME = 'com.corvel.Focus.Shell';
const OBJECT_PATH = '/com/corvel/Focus/Shell';
// Native Wayland windows carry the desktop-file name, XWayland ones the program's class.
const WIDGET_APP_IDS = ['com.corvel.focus.widgets', 'corvelfocus-widgets'];
// How long after the shortcut the app's next window takes focus (Wayland refuses a window that
// appears without the user's action otherwise).
const ACTIVATION_MS = 3000;

const INTERFACE_XML = `
<node>
  <interface name="com.corvel.Focus.Shell">
    <method name="FocusedWindow">
      <arg type="b" direction="out" name="has_window"/>
      <arg type="s" direction="out" name="app_id"/>
      <arg type="s" direction="out" name="wm_class"/>
      <arg type="s" direction="out" name="app_name"/>
      <arg type="u" direction="out" name="pid"/>
      <arg type="s" direction="out" name="title"/>
      <arg type="i" direction="out" name="x"/>
      <arg type="i" direction="out" name="y"/>
      <arg type="i" direction="out" name="width"/>
      <arg type="i" direction="out" name="height"/>
    </method>
    <method name="GrabShortcut">
      <arg type="s" direction="in" name="accelerator"/>
      <arg type="u" direction="in" name="pid"/>
      <arg type="b" direction="out" name="grabbed"/>
    </method>
    <method name="ReleaseShortcut"/>
    <method name="KeepOnAllWorkspaces">
      <arg type="u" direction="in" name="pid"/>
      <arg type="s" direction="in" name="title"/>
    </method>
    <signal name="FocusChanged"/>
    <signal name="ShortcutActivated"/>
    <property name="Version" type="u" access="read"/>
  </interface>
</node>`;

class CorvelFocusService {
    enable() {
        this._signals = [];
        this._titleWindow = null;
        this._titleSignal = 0;
        this._action = 0;
        this._shortcutPid = 0;
        this._activateUntil = 0;
        this._lowering = false;
        this._lowerSource = 0;

        this._dbus = Gio.DBusExportedObject.wrapJSObject(INTERFACE_XML, this);
        this._dbus.export(Gio.DBus.session, OBJECT_PATH);
        this._nameId = Gio.bus_own_name_on_connection(Gio.DBus.session, BUS_NAME,
            Gio.BusNameOwnerFlags.REPLACE, null, null);

        this._connect(global.display, 'notify::focus-window', () => this._focusChanged());
        this._connect(global.display, 'restacked', () => this._lowerWidgetsLater());
        this._connect(global.display, 'window-created', (display, window) => this._windowCreated(window));
        this._connect(global.display, 'accelerator-activated', (display, action) => {
            if (action !== 0 && action === this._action) {
                this._activateUntil = GLib.get_monotonic_time() / 1000 + ACTIVATION_MS;
                this._dbus.emit_signal('ShortcutActivated', null);
            }
        });
        this._watchTitle(global.display.focus_window);
        for (const actor of global.get_window_actors())
            this._windowCreated(actor.meta_window);
    }

    disable() {
        this.ReleaseShortcut();
        this._watchTitle(null);
        if (this._lowerSource) GLib.source_remove(this._lowerSource);
        this._lowerSource = 0;
        for (const [object, id] of this._signals) object.disconnect(id);
        this._signals = [];
        Gio.bus_unown_name(this._nameId);
        this._dbus.unexport();
        this._dbus = null;
    }

    get Version() {
        return 1;
    }

    FocusedWindow() {
        const window = global.display.focus_window;
        if (!window) return [false, '', '', '', 0, '', 0, 0, 0, 0];
        const app = Shell.WindowTracker.get_default().get_window_app(window);
        // A window with no desktop entry gets a made-up "window:N" id: not an application id.
        let appId = app ? app.get_id() : '';
        if (!appId || appId.startsWith('window:')) appId = '';
        if (appId.endsWith('.desktop')) appId = appId.slice(0, -'.desktop'.length);
        const rect = window.get_frame_rect();
        return [true, appId, window.get_wm_class() || '', app ? app.get_name() || '' : '',
            Math.max(0, window.get_pid()), window.get_title() || '', rect.x, rect.y, rect.width, rect.height];
    }

    GrabShortcut(accelerator, pid) {
        this.ReleaseShortcut();
        const action = global.display.grab_accelerator(accelerator, Meta.KeyBindingFlags.NONE);
        if (action === Meta.KeyBindingAction.NONE) return false;
        this._action = action;
        this._shortcutPid = pid;
        Main.wm.allowKeybinding(Meta.external_binding_name_for_action(action), Shell.ActionMode.ALL);
        return true;
    }

    ReleaseShortcut() {
        if (!this._action) return;
        Main.wm.allowKeybinding(Meta.external_binding_name_for_action(this._action), Shell.ActionMode.NONE);
        global.display.ungrab_accelerator(this._action);
        this._action = 0;
    }

    KeepOnAllWorkspaces(pid, title) {
        for (const actor of global.get_window_actors()) {
            const window = actor.meta_window;
            if (window.get_pid() === pid && window.get_title() === title) window.stick();
        }
    }

    _connect(object, signal, callback) {
        this._signals.push([object, object.connect(signal, callback)]);
    }

    _focusChanged() {
        this._watchTitle(global.display.focus_window);
        this._dbus.emit_signal('FocusChanged', null);
    }

    _watchTitle(window) {
        if (this._titleWindow && this._titleSignal) this._titleWindow.disconnect(this._titleSignal);
        this._titleWindow = window;
        this._titleSignal = window
            ? window.connect('notify::title', () => this._dbus.emit_signal('FocusChanged', null)) : 0;
    }

    _isWidget(window) {
        const ids = [window.get_wm_class(), window.get_wm_class_instance(), window.get_gtk_application_id()];
        return ids.some(id => id && WIDGET_APP_IDS.includes(id.toLowerCase()));
    }

    _windowCreated(window) {
        if (this._isWidget(window)) {
            window.stick();
            this._lowerWidgetsLater();
        }
        // The app's window that answers the shortcut takes focus as if the user had raised it.
        if (this._shortcutPid && window.get_pid() === this._shortcutPid &&
            GLib.get_monotonic_time() / 1000 < this._activateUntil) {
            this._activateUntil = 0;
            Main.activateWindow(window);
        }
    }

    // Once per burst of restacks, and only when a widget is above another window: lowering
    // restacks again.
    _lowerWidgetsLater() {
        if (this._lowerSource || this._lowering) return;
        this._lowerSource = GLib.idle_add(GLib.PRIORITY_DEFAULT, () => {
            this._lowerSource = 0;
            this._lowerWidgets();
            return GLib.SOURCE_REMOVE;
        });
    }

    _lowerWidgets() {
        const windows = global.display.sort_windows_by_stacking(
            global.get_window_actors().map(actor => actor.meta_window)
                .filter(w => w.get_window_type() === Meta.WindowType.NORMAL ||
                    w.get_window_type() === Meta.WindowType.UTILITY ||
                    w.get_window_type() === Meta.WindowType.DIALOG));
        let seenOther = false;
        const toLower = [];
        for (const window of windows) {
            if (!this._isWidget(window)) seenOther = true;
            else if (seenOther) toLower.push(window);
        }
        if (toLower.length === 0) return;
        this._lowering = true;
        for (const window of toLower.reverse()) window.lower();
        this._lowering = false;
    }
}
