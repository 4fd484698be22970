import QtQuick
import QtQuick.Controls.Basic
import CorvelFocus

// The menu commands. Ctrl stands for Command and Alt for Option. Ctrl+Shift+1…5 are bound once:
// the X11 keyboard offers the digit beside its shifted symbol, and a second binding of the symbol
// would make every press ambiguous, running neither.
CorvelMenuBar {
    id: bar

    required property CorvelCommands commands

    // A menu whose rows are made when it first opens: the window's first frame shows only the
    // titles. The actions (and so their shortcuts) are there from the start.
    component CommandMenu: CorvelMenu {
        property list<QtObject> rows

        onAboutToShow: {
            if (count > 0)
                return
            for (let i = 0; i < rows.length; ++i) {
                const row = rows[i]
                if (typeof row.trigger === "function")
                    addAction(row)
                else
                    addItem(row)
            }
        }
    }

    font: Kit.font(13)

    CommandMenu {
        title: "파일"
        rows: [
            Action { text: "새 할일"; shortcut: "Ctrl+N"; onTriggered: bar.commands.newTodo() },
            Action { text: "새 프로젝트"; shortcut: "Ctrl+Shift+N"; onTriggered: bar.commands.newProject() },
            Action { text: "새 목표"; shortcut: "Ctrl+Shift+G"; onTriggered: bar.commands.newGoal() },
            CorvelMenuSeparator {},
            Action {
                text: "집중할 일 바로 적기"
                shortcut: "Ctrl+Alt+N"
                enabled: bar.commands.quickAddAvailable
                onTriggered: bar.commands.toggleQuickAdd()
            },
            CorvelMenuSeparator {},
            Action { text: "종료"; onTriggered: bar.commands.quit() }
        ]
    }
    CommandMenu {
        title: "보기"
        rows: [
            Action {
                text: "위젯 모드"
                shortcut: "Ctrl+Alt+M"
                enabled: bar.commands.widgetModeAvailable
                onTriggered: bar.commands.toggleWidgetMode()
            }
        ]
    }
    CommandMenu {
        title: "이동"
        rows: [
            Action { text: "하루 계획"; shortcut: "Ctrl+Shift+1"; onTriggered: bar.commands.openRoute("dayPlan") },
            Action { text: "할일"; shortcut: "Ctrl+Shift+2"; onTriggered: bar.commands.openRoute("plan") },
            Action { text: "프로젝트"; shortcut: "Ctrl+Shift+3"; onTriggered: bar.commands.openRoute("projects") },
            Action { text: "목표"; shortcut: "Ctrl+Shift+4"; onTriggered: bar.commands.openRoute("goals") },
            Action { text: "기록"; shortcut: "Ctrl+Shift+5"; onTriggered: bar.commands.openRoute("record") },
            CorvelMenuSeparator {},
            Action { text: "설정"; shortcut: "Ctrl+,"; onTriggered: bar.commands.openSettings() }
        ]
    }
}
