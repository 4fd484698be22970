#pragma once

#include "PlanFakes.h"
#include "QmlScene.h"
#include "TodoBackendTest.h"

#include "plan/PlanPageModel.h"
#include "todos/SupabaseTodoListRepository.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace corvel::test {

// A key pressed and released on the scene's window.
inline void key(QmlScene& scene, int code, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, code, modifiers, text);
        QGuiApplication::sendEvent(&scene.window(), &event);
    }
}

// The page through its QML over the real to-do repository on the fake backend.
class PlanViewTest : public TodoBackendTest {
protected:
    void SetUp() override
    {
        TodoBackendTest::SetUp();
        clock.set(QDateTime(QDate(2026, 3, 15), QTime(1, 0), Qt::UTC));
        storeSession();
        sync = makeSync();
        repository = std::make_unique<SupabaseTodoListRepository>(*sync);
        h.clock.set(clock.now());
        plan = makePlan();
    }

    std::unique_ptr<PlanViewModel> makePlan()
    {
        PlanViewModel::Dependencies d{*repository, h.categories, h.briefings, h.analyze, h.logger, h.session, h.defaults, h.clock};
        d.sleep = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
        return std::make_unique<PlanViewModel>(std::move(d));
    }

    QQuickItem* load(QmlScene& scene, PlanPageModel& page)
    {
        QQuickItem* view = scene.load(QStringLiteral("plan/PlanView.qml"), {{"page", QVariant::fromValue(&page)}}, true);
        EXPECT_NE(view, nullptr) << joined(scene.warnings()).toStdString();
        return view;
    }

    PlanHarness h;
    std::unique_ptr<SupabaseSync> sync;
    std::unique_ptr<SupabaseTodoListRepository> repository;
    std::unique_ptr<PlanViewModel> plan;
};

} // namespace corvel::test
