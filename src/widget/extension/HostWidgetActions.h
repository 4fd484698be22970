#pragma once

#include "widget/exchange/WidgetFiles.h"
#include "widget/extension/WidgetActions.h"

#include <QObject>
#include <QThreadPool>

#include <functional>
#include <optional>

namespace corvel {

class Clock;

// The widget host's presses: request files written on a worker of their own, one after the
// other in press order, so the UI thread never waits on the folder. A link goes to the desktop's
// handler of its scheme (the app).
class HostWidgetActions : public QObject, public WidgetActions {
    Q_OBJECT
public:
    using LinkOpener = std::function<void(const QUrl&)>;

    HostWidgetActions(std::optional<WidgetFiles> files, const Clock& clock, LinkOpener openLink,
                      QObject* parent = nullptr);
    ~HostWidgetActions() override;

    void complete(const QUuid& todoId) override;
    void move(const QUuid& todoId, MoveDirection direction) override;
    void open(const QUrl& url) override;

    // Until the writes started so far are done (tests, and the host on quit).
    void waitForWrites();

Q_SIGNALS:
    // A press was written (or found waiting already): the widgets should read the folder again.
    void pressed();

private:
    void run(std::function<void()> work);

    std::optional<WidgetFiles> m_files;
    const Clock& m_clock;
    LinkOpener m_openLink;
    QThreadPool m_pool;
};

} // namespace corvel
