
function init() {
    return new CorvelFocusService();
}
