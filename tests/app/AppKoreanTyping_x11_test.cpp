// Korean typed as a Korean user types it: keys through the X server (XTEST) into fcitx5 and its
// Hangul engine, which composes each syllable and commits it to the real program's field. What
// the program stored is read back from the backend's rows, never from the screen.
//
// On the two-set (두벌식) keyboard: dkssudgktpdy = 안녕하세요, rkatkgkqslek = 감사합니다,
// ghldmlwnsql = 회의준비, dudtkdvuswlq = 영상편집. Each ends on a syllable still composing. (A key
// the input method passes on, a space say, reaches the field later than the syllables composed
// after it when they come at a machine's speed: fcitx5's Qt module hands such a key back
// through the window system's queue. Hands type slower.)

#include "SignedInAppTest.h"

#include <QCoreApplication>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

const QString program = QStringLiteral("CorvelFocus");
const QString existingTodo = QStringLiteral("5A0C1D2E-0000-4000-8000-00000000D0E1");
const QString existingTitle = QStringLiteral("Water the plants");

class AppKoreanTyping : public SignedInAppTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignedInAppTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(startOn(QStringLiteral("plan"), QStringLiteral(R"({"todos": {"rows": [{"id": "%1",
            "user_id": "%2", "title": "%3", "is_active": false, "is_completed": false, "status": "active",
            "source": "user", "created_at": "${at-1 09:00}", "updated_at": "${at-1 09:00}"}]}})")
                                                                     .arg(existingTodo, seededUser, existingTitle)
                                                                     .toUtf8()));
    }

    // `keys` typed in Hangul into the field that has the keyboard, once fcitx5 knows the field:
    // keys that reach a window before its input context has the focus go past the input method.
    // Each window has a context of its own, which keeps its Hangul for the window's later fields:
    // the dashboard's (its first is kept) or another window's (`inDashboard` false).
    void typeHangul(const QString& keys, bool inDashboard = true)
    {
        QString context;
        if (!inDashboard) {
            // Another window's new context, focused or not: fcitx5 may handle the front end's
            // focus-in before it moves the context into the display's focus group, which takes
            // the focus away again; it focuses the context at its first key, as a user's first
            // key does. That key is the switch to Hangul, which a new window's context needs.
            ASSERT_TRUE(waitFor([&] { return !(context = inputMethod.textContext(program, dashboardContext)).isEmpty(); }))
                << "the field never reached the input method:\n" << inputMethod.describe().toStdString()
                << "the dashboard's: " << dashboardContext.toStdString();
            ASSERT_TRUE(switchToHangul([&] { return inputMethod.typingContext(program) == context; }))
                << "Ctrl+Space did not switch the window to Hangul:\n" << inputMethod.describe().toStdString();
            input.type(keys);
            return;
        }
        ASSERT_TRUE(waitFor([&] {
            context = inputMethod.typingContext(program);
            return !context.isEmpty() && (dashboardContext.isEmpty() || context == dashboardContext);
        })) << "the field never reached the input method:\n" << inputMethod.describe().toStdString()
            << "the dashboard's: " << dashboardContext.toStdString();
        dashboardContext = context;
        ASSERT_TRUE(switchToHangul([] { return true; })) << "Ctrl+Space did not switch to Hangul";
        input.type(keys);
    }

    // Presses Ctrl+Space until the input method is on Hangul (and `ready` holds), as a user
    // presses it again: under load a press can reach the input method before the field's context
    // does, and is then lost. The first press goes whatever the state: a new window's context
    // takes the focus at its first key.
    bool switchToHangul(const std::function<bool()>& ready)
    {
        const auto switched = [&] { return ready() && inputMethod.currentInputMethod() == QLatin1String("hangul"); };
        for (int attempt = 0; attempt < 4 && !switched(); ++attempt) {
            if (attempt == 0 || inputMethod.currentInputMethod() != QLatin1String("hangul")) input.chord({ XK_Control_L, XK_space });
            waitFor(switched, 15'000);
        }
        return switched();
    }

    // Every key typed so far has gone through the input method into the field: the program has
    // read them (it answers a ping sent behind them), fcitx5 has answered it for each (it answers
    // a call made after that) and the program has read those answers (a second ping). A click,
    // which goes straight to the program, comes after them then.
    void settleTyping()
    {
        ASSERT_TRUE(input.caughtUp(windowId));
        inputMethod.currentInputMethod();
        ASSERT_TRUE(input.caughtUp(windowId));
    }

    // The dashboard with the keyboard (a click on the sidebar's empty middle), then `keys`: the
    // sheet they open, headed `heading`, gives its first field the caret, which the input method
    // sees. The OCR is not asked: the sanitizer build's reading of a heading over the dimmed page
    // misses it, and the rows stored later tell which sheet it was.
    void openSheet(const QList<KeySym>& keys, const QString& heading)
    {
        ASSERT_TRUE(clickForKeys(input, window.topLeft() + QPoint(100, 450), { QStringLiteral("Corvel Focus") }))
            << "the dashboard never took the keys";
        // No field of an earlier sheet still has the caret.
        ASSERT_TRUE(waitFor([&] { return inputMethod.typingContext(program).isEmpty(); })) << "a field kept the caret";
        input.chord(keys);
        ASSERT_TRUE(waitFor([&] { return !inputMethod.typingContext(program).isEmpty(); }))
            << "no field of the sheet " << heading.toStdString() << " took the caret:\n"
            << inputMethod.describe().toStdString();
    }

    // How many rows of `table` hold `text` in `column`, and the texts there that begin with
    // `prefix`: a syllable lost or sent twice shows there.
    int rowsWith(const QString& table, const QString& column, const QString& text)
    {
        int count = 0;
        for (const QJsonValue& row : rowsOf(table)) count += row.toObject().value(column).toString() == text;
        return count;
    }
    QStringList textsStartingWith(const QString& table, const QString& column, const QString& prefix)
    {
        QStringList out;
        for (const QJsonValue& row : rowsOf(table))
            if (const QString text = row.toObject().value(column).toString(); text.startsWith(prefix)) out << text;
        return out;
    }

    // The inspector's title field, the to-do's row (titled `shown`) clicked first.
    void editExistingTitle(const QString& shown = existingTitle)
    {
        const QRect list(window.left() + 210, window.top() + 40, window.width() - 210, window.height() - 60);
        // Where it rests: rows added a moment ago still slide into place, and a click on a row
        // passing by opens another to-do.
        std::optional<QPoint> row, before;
        ASSERT_TRUE(waitFor([&] {
            before = row;
            row = screen.find(list, shown, QStringLiteral("korean-plan-list"));
            return row && before && *row == *before;
        })) << "the to-do is not in the list:\n" << screen.lastMiss.toStdString();
        input.click(*row);
        const QRect inspector(window.right() - 400, window.top(), 400, window.height());
        std::optional<QPoint> field;
        ASSERT_TRUE(waitFor([&] {
            // The title field holds the title, under the form's heading.
            for (const RecognizedLine& line : screen.read(inspector, QStringLiteral("korean-inspector"), 2))
                if (line.text.simplified() == shown && line.box.center().y() > window.top() + 80)
                    field = line.box.center().toPoint();
            return field.has_value();
        })) << "the inspector never showed the title";
        titleField = *field;
        ASSERT_TRUE(clickForKeys(input, *field, { QStringLiteral("Corvel Focus") }));
        ASSERT_TRUE(waitFor([&] { return !inputMethod.typingContext(program).isEmpty(); })) << "the title field took no caret";
        input.chord({ XK_Control_L, XK_a });
    }

    QString dashboardContext;
    // Where editExistingTitle() clicked.
    QPoint titleField;
};

} // namespace

// The add sheet, the quick-add panel, a to-do's title and a project's name: Enter pressed while
// the last syllable composes stores the text with that syllable, once.
TEST_F(AppKoreanTyping, EnterWhileComposing_EachFieldStoresTheWholeTextOnce)
{
    const QString greeting = QStringLiteral("안녕하세요");
    const QString thanks = QStringLiteral("감사합니다");
    const QString meeting = QStringLiteral("회의준비");
    const QString editing = QStringLiteral("영상편집");

    // The add sheet (Ctrl+N), its title field taking the keyboard.
    ASSERT_NO_FATAL_FAILURE(openSheet({ XK_Control_L, XK_n }, QStringLiteral("새 할일")));
    ASSERT_NO_FATAL_FAILURE(typeHangul(QStringLiteral("dkssudgktpdy")));
    input.chord({ XK_Return });
    ASSERT_TRUE(waitFor([&] { return rowsWith("todos", "title", greeting) > 0; }))
        << "the add sheet stored " << textsStartingWith("todos", "title", "안").join(", ").toStdString();

    // The quick-add panel of a link, a window of its own.
    ASSERT_NO_FATAL_FAILURE(openLink(QStringLiteral("corvelfocus://add")));
    ASSERT_TRUE(waitFor([&] { return viewableWindow("Corvel Focus Quick Add").has_value(); })) << "no quick-add panel";
    ASSERT_TRUE(giveKeysTo(input, "Corvel Focus Quick Add")) << "the quick-add panel never took the keys";
    ASSERT_NO_FATAL_FAILURE(typeHangul(QStringLiteral("rkatkgkqslek"), false));
    input.chord({ XK_Return });
    ASSERT_TRUE(waitFor([&] { return rowsWith("todos", "title", thanks) > 0; }))
        << "the quick-add panel stored " << textsStartingWith("todos", "title", "감").join(", ").toStdString();

    // The to-do's title in the inspector, in the dashboard that types Hangul already.
    ASSERT_NO_FATAL_FAILURE(editExistingTitle());
    ASSERT_NO_FATAL_FAILURE(typeHangul(QStringLiteral("ghldmlwnsql")));
    input.chord({ XK_Return });
    ASSERT_TRUE(waitFor([&] { return rowWhere("todos", "id", existingTodo).value("title").toString() == meeting; }))
        << "the title edit stored " << rowWhere("todos", "id", existingTodo).value("title").toString().toStdString();

    // A new project's name (Ctrl+Shift+N).
    ASSERT_NO_FATAL_FAILURE(openSheet({ XK_Control_L, XK_Shift_L, XK_n }, QStringLiteral("새 프로젝트")));
    ASSERT_NO_FATAL_FAILURE(typeHangul(QStringLiteral("dudtkdvuswlq")));
    input.chord({ XK_Return });
    ASSERT_TRUE(waitFor([&] { return rowsWith("focus_projects", "name", editing) > 0; }))
        << "the project's name was stored as "
        << textsStartingWith("focus_projects", "name", "영").join(", ").toStdString();

    // Each once, none without its last syllable.
    EXPECT_EQ(textsStartingWith("todos", "title", "안"), QStringList{ greeting });
    EXPECT_EQ(textsStartingWith("todos", "title", "감"), QStringList{ thanks });
    EXPECT_EQ(textsStartingWith("focus_projects", "name", "영"), QStringList{ editing });
}

// Backspace inside a syllable takes back one jamo; Escape while a syllable composes loses
// nothing (fcitx5-hangul commits it first, and the sheet asks before it throws typed text away);
// a click elsewhere keeps the syllable the field shows, also a click into another field.
TEST_F(AppKoreanTyping, BackspaceEscapeAndAClickElsewhereKeepWhatWasComposed)
{
    // 안녕하세ㅇ+ㅛ, Backspace: 안녕하세ㅇ; ㅛ again: 안녕하세요.
    ASSERT_NO_FATAL_FAILURE(openSheet({ XK_Control_L, XK_n }, QStringLiteral("새 할일")));
    ASSERT_NO_FATAL_FAILURE(typeHangul(QStringLiteral("dkssudgktpdy")));
    input.chord({ XK_BackSpace });
    input.type(QStringLiteral("y"));
    input.chord({ XK_Return });
    ASSERT_TRUE(waitFor([&] { return rowsWith("todos", "title", QStringLiteral("안녕하세요")) > 0; }))
        << "stored " << textsStartingWith("todos", "title", "안").join(", ").toStdString();

    // 감사 with 사 composing, then Escape: the sheet asks, "계속 적기" keeps the text, Enter adds it.
    ASSERT_NO_FATAL_FAILURE(openSheet({ XK_Control_L, XK_n }, QStringLiteral("새 할일")));
    ASSERT_NO_FATAL_FAILURE(typeHangul(QStringLiteral("rkatk")));
    input.chord({ XK_Escape });
    const auto keep = waitForText(window, QStringLiteral("계속 적기"), QStringLiteral("korean-discard-dialog"));
    ASSERT_TRUE(keep) << "Escape with typed text did not ask first:\n" << screen.lastMiss.toStdString();
    ASSERT_TRUE(clickForKeys(input, *keep, { QStringLiteral("Corvel Focus") }));
    ASSERT_TRUE(waitFor([&] { return !screen.find(window, QStringLiteral("계속 적기"), "korean-discard-dialog-gone"); }))
        << "the dialog stayed";
    ASSERT_TRUE(waitFor([&] { return !inputMethod.typingContext(program).isEmpty(); }))
        << "the title field did not get the caret back";
    input.chord({ XK_Return });
    ASSERT_TRUE(waitFor([&] { return rowsWith("todos", "title", QStringLiteral("감사")) > 0; }))
        << "stored " << textsStartingWith("todos", "title", "감").join(", ").toStdString();

    // The title field with 회의 composing 의, then a click on 저장.
    ASSERT_NO_FATAL_FAILURE(editExistingTitle());
    ASSERT_NO_FATAL_FAILURE(typeHangul(QStringLiteral("ghldml")));
    ASSERT_NO_FATAL_FAILURE(settleTyping());
    const QRect inspector(window.right() - 400, window.top(), 400, window.height());
    const auto save = waitForText(inspector, QStringLiteral("저장"), QStringLiteral("korean-inspector-save"));
    ASSERT_TRUE(save) << "no 저장 in the inspector:\n" << screen.lastMiss.toStdString();
    input.click(*save);
    EXPECT_TRUE(waitFor([&] { return rowWhere("todos", "id", existingTodo).value("title").toString() == QStringLiteral("회의"); }))
        << "the title edit stored " << rowWhere("todos", "id", existingTodo).value("title").toString().toStdString();

    // The title field with 영상 composing 상, then a click on the memo field and 감사 typed
    // there at once: the title keeps its last syllable, the memo gets no copy of it.
    ASSERT_NO_FATAL_FAILURE(editExistingTitle(QStringLiteral("회의")));
    ASSERT_NO_FATAL_FAILURE(typeHangul(QStringLiteral("dudtkd")));
    ASSERT_NO_FATAL_FAILURE(settleTyping());
    // The memo field under it (its faint hint is no text the OCR reads).
    input.click(titleField + QPoint(0, 64));
    input.type(QStringLiteral("rkatk"));
    ASSERT_NO_FATAL_FAILURE(settleTyping());
    input.click(*save);
    EXPECT_TRUE(waitFor([&] {
        const QJsonObject row = rowWhere("todos", "id", existingTodo);
        return row.value("title").toString() == QStringLiteral("영상") && row.value("memo").toString() == QStringLiteral("감사");
    })) << "stored title " << rowWhere("todos", "id", existingTodo).value("title").toString().toStdString()
        << ", memo " << rowWhere("todos", "id", existingTodo).value("memo").toString().toStdString();

    EXPECT_EQ(textsStartingWith("todos", "title", "안"), QStringList{ QStringLiteral("안녕하세요") });
    EXPECT_EQ(textsStartingWith("todos", "title", "감"), QStringList{ QStringLiteral("감사") });
}
