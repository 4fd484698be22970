#include "platform/AtspiBrowserURLReader.h"
#include "platform/DesktopEntryIndex.h"

#include "FakeBrowserURLReader.h"
#include "RunSync.h"


#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace corvel;
using Diagnosis = BrowserURLReader::Diagnosis;

TEST(BrowserURLReader, OutputTextRules)
{
    struct Case {
        QByteArray output;
        std::optional<QString> address;
    } cases[] = {
        {"missing value\n", std::nullopt},
        {"  https://example.com/경로 \n", QStringLiteral("https://example.com/경로")},
        {"\n \t", std::nullopt},
        {"not checked at all", QStringLiteral("not checked at all")},
        {"https://a.example/\xff", QStringLiteral("https://a.example/\uFFFD")},
    };
    for (const auto& c : cases) EXPECT_EQ(BrowserURLReader::addressFromOutput(c.output), c.address) << c.output.constData();
}

TEST(BrowserURLReader, TimeOutMessage_WholeSecondsTruncated)
{
    EXPECT_EQ(BrowserURLReader::timeoutMessage(2.5), QStringLiteral("응답 시간 초과 (2초)"));
    EXPECT_EQ(BrowserURLReader::timeoutMessage(5), QStringLiteral("응답 시간 초과 (5초)"));
}

TEST(BrowserURLReader, PreferenceOrder_ChromeUnderEachIdFirstThenCodePoints)
{
    const QStringList order = BrowserURLReader::preferenceOrder();
    ASSERT_GE(order.size(), 2);
    EXPECT_EQ(order.mid(0, 2), (QStringList{QStringLiteral("google-chrome"), QStringLiteral("com.google.Chrome")}));
    QStringList rest = order.mid(2);
    QStringList sorted = rest;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return QStringView(a).compare(b) < 0; });
    EXPECT_EQ(rest, sorted);
    // Flathub's Chrome outranks Brave under both of Brave's ids.
    for (const auto* brave : {"brave-browser", "com.brave.Browser"})
        EXPECT_LT(order.indexOf(QStringLiteral("com.google.Chrome")), order.indexOf(QString::fromLatin1(brave))) << brave;
    EXPECT_LT(order.indexOf(QStringLiteral("brave-browser")), order.indexOf(QStringLiteral("microsoft-edge")));
    EXPECT_EQ(order.size(), BrowserURLReader::chromiumBundleIds().size() + BrowserURLReader::safariBundleIds().size());
    EXPECT_TRUE(BrowserURLReader::isSupported(QStringLiteral("com.google.Chrome")));
    EXPECT_FALSE(BrowserURLReader::isSupported(QStringLiteral("Google-chrome")));
}

TEST(BrowserURLReader, UnsupportedBrowser_NoneAtOnce)
{
    DesktopEntryIndex none(QStringList{});
    int connections = 0;
    AtspiBrowserURLReader reader(
        [&] {
            ++connections;
            return std::shared_ptr<X11Connection>();
        },
        none);
    EXPECT_EQ(test::runSync(reader.activeTabURL(QStringLiteral("org.gnome.TextEditor"), 2)), std::nullopt);
    EXPECT_EQ(test::runSync(reader.diagnoseActiveTabURL(QStringLiteral("org.gnome.TextEditor"), 2)),
              (Diagnosis{std::nullopt, QStringLiteral("지원하지 않는 브라우저")}));
    EXPECT_EQ(connections, 0);
    // A supported browser without a display: no window to read, none.
    EXPECT_EQ(test::runSync(reader.activeTabURL(QStringLiteral("google-chrome"), 2)), std::nullopt);
}

TEST(BrowserURLReader, ConnectionTest_NoBrowserRunning)
{
    test::FakeBrowserURLReader reader;
    EXPECT_EQ(test::runSync(reader.testConnection(120)),
              (BrowserURLReader::ConnectionTest{false, QStringLiteral("브라우저를 먼저 열어 주세요")}));
    EXPECT_TRUE(reader.reads.isEmpty());
}

TEST(BrowserURLReader, ConnectionTest_SecondTryAfterPauseWithFiveSeconds)
{
    test::FakeBrowserURLReader reader;
    reader.running = BrowserURLReader::RunningBrowser{QStringLiteral("brave-browser"), QStringLiteral("Brave")};
    reader.diagnoses = {Diagnosis{std::nullopt, QStringLiteral("응답 시간 초과 (120초)")},
                        Diagnosis{QStringLiteral("https://example.com"), std::nullopt}};
    EXPECT_EQ(test::runSync(reader.testConnection(120)),
              (BrowserURLReader::ConnectionTest{true, QStringLiteral("Brave이(가) 연결됐어요")}));
    ASSERT_EQ(reader.reads.size(), 2);
    EXPECT_EQ(reader.reads[0].second, 120.0);
    EXPECT_EQ(reader.reads[1].second, 5.0);
}

TEST(BrowserURLReader, ConnectionTest_FailureNamesTheLastReason)
{
    struct Case {
        std::optional<QString> first, second;
        QString message;
    } cases[] = {
        {QStringLiteral("첫 오류"), QStringLiteral("둘째 오류"), QStringLiteral("Brave 연결 실패: 둘째 오류")},
        {QStringLiteral("첫 오류"), std::nullopt, QStringLiteral("Brave 연결 실패: 첫 오류")},
        {std::nullopt, std::nullopt, QStringLiteral("Brave 연결 실패: 원인 불명")},
    };
    for (const auto& c : cases) {
        test::FakeBrowserURLReader reader;
        reader.running = BrowserURLReader::RunningBrowser{QStringLiteral("brave-browser"), QStringLiteral("Brave")};
        reader.diagnoses = {Diagnosis{std::nullopt, c.first}, Diagnosis{std::nullopt, c.second}};
        EXPECT_EQ(test::runSync(reader.testConnection(2)).message, c.message);
    }
}
