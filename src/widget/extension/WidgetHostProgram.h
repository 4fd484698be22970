#pragma once

namespace corvel {

// The widget host's run: one copy per user (a second launch opens the gallery of the first and
// ends with 0), the host over the shared folder, then the event loop.
int runWidgetHostProgram();

} // namespace corvel
