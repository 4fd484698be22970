#include "collect/OCRExclusionStore.h"

#include "core/UserDefaults.h"
#include "platform/ocr/ScreenOCR.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace corvel;

TEST(OCRExclusionStore, AbsentKey_SeededWithTheSortedDefaults)
{
    UserDefaults defaults;
    OCRExclusionStore store(defaults);
    EXPECT_EQ(store.bundleIds(), OCRExclusionStore::defaultBundleIds());
    EXPECT_EQ(defaults.textList(OCRExclusionStore::defaultsKey), OCRExclusionStore::defaultBundleIds());
    // Code-point order: upper case before lower case.
    const auto& ids = OCRExclusionStore::defaultBundleIds();
    EXPECT_EQ(ids.size(), 10);
    EXPECT_LT(ids.indexOf(QStringLiteral("org.gnome.Settings")), ids.indexOf(QStringLiteral("org.gnome.seahorse.Application")));
}

TEST(OCRExclusionStore, StoredList_SortedNotCleaned_EmptyStaysEmpty)
{
    UserDefaults defaults;
    defaults.setTextList(OCRExclusionStore::defaultsKey, {QStringLiteral("zeta"), QStringLiteral(" Alpha")});
    EXPECT_EQ(OCRExclusionStore(defaults).bundleIds(), (QStringList{QStringLiteral(" Alpha"), QStringLiteral("zeta")}));

    defaults.setTextList(OCRExclusionStore::defaultsKey, {});
    EXPECT_TRUE(OCRExclusionStore(defaults).bundleIds().isEmpty());

    defaults.setText(OCRExclusionStore::defaultsKey, QStringLiteral("not a list"));
    EXPECT_EQ(OCRExclusionStore(defaults).bundleIds(), OCRExclusionStore::defaultBundleIds());
}

TEST(OCRExclusionStore, AddTrimsAndSorts_RemoveIsExact)
{
    UserDefaults defaults;
    defaults.setTextList(OCRExclusionStore::defaultsKey, {});
    OCRExclusionStore store(defaults);
    int changes = 0;
    QObject::connect(&store, &OCRExclusionStore::bundleIdsChanged, [&] { ++changes; });
    store.add(QStringLiteral("  org.gnome.TextEditor\n"));
    store.add(QStringLiteral("Slack"));
    store.add(QStringLiteral("Slack"));
    store.add(QStringLiteral("   "));
    EXPECT_EQ(store.bundleIds(), (QStringList{QStringLiteral("Slack"), QStringLiteral("org.gnome.TextEditor")}));
    EXPECT_EQ(changes, 2);
    store.remove(QStringLiteral(" Slack"));
    EXPECT_EQ(store.bundleIds().size(), 2) << "not trimmed: no match";
    EXPECT_EQ(changes, 3) << "announced and rewritten even without a match";
    store.remove(QStringLiteral("Slack"));
    EXPECT_EQ(defaults.textList(OCRExclusionStore::defaultsKey), QStringList{QStringLiteral("org.gnome.TextEditor")});
}

TEST(OCRExclusionStore, CollectorSet_UserListUnitedWithAlwaysExcluded)
{
    UserDefaults defaults;
    EXPECT_EQ(OCRExclusionStore::excludedBundleIds(defaults), ScreenOCR::alwaysExcludedBundleIds());
    defaults.setTextList(OCRExclusionStore::defaultsKey, {QStringLiteral("Slack")});
    const auto set = OCRExclusionStore::excludedBundleIds(defaults);
    EXPECT_EQ(set.size(), 11);
    EXPECT_TRUE(set.contains(QStringLiteral("Slack")));
}
