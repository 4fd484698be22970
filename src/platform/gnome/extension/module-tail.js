
export default class CorvelFocusExtension extends Extension {
    enable() {
        this._service = new CorvelFocusService();
        this._service.enable();
    }

    disable() {
        this._service.disable();
        this._service = null;
    }
}
