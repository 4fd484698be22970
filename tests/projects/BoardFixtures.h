#pragma once

#include "projects/BoardProject.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QTimeZone>

namespace corvel::test {

inline const QTimeZone kLosAngeles("America/Los_Angeles");

inline QString upperId(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// A go project of the normal column with four empty weeks unless told otherwise.
inline BoardProject boardProject(const QString& name, ProjectStage stage = ProjectStage::Go,
                                 ProjectPriority priority = ProjectPriority::Normal, qint64 sortOrder = 0)
{
    BoardProject p;
    p.id = QUuid::createUuid();
    p.name = name;
    p.colorHex = QStringLiteral("#4E7CFF");
    p.stage = stage;
    p.priority = priority;
    p.sortOrder = sortOrder;
    p.weekMinutes = {0, 0, 0, 0};
    return p;
}

// Lets started tasks run their next steps.
inline void settleEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Items of repeaters are visual children only, so the search walks childItems().
inline QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace corvel::test
