#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>

namespace corvel {

class UserDefaults;

// The user's own list of applications whose screens are never read, kept sorted under
// "focus.ocrExcludedBundleIds". Lives on the main thread.
class OCRExclusionStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList bundleIds READ bundleIds NOTIFY bundleIdsChanged)
public:
    static inline const QString defaultsKey = QStringLiteral("focus.ocrExcludedBundleIds");

    explicit OCRExclusionStore(UserDefaults& defaults, QObject* parent = nullptr);

    QStringList bundleIds() const { return m_bundleIds; }

    Q_INVOKABLE void add(const QString& bundleId);
    Q_INVOKABLE void remove(const QString& bundleId);

    // The always-excluded applications in the store's order (code points, case-sensitive).
    static const QStringList& defaultBundleIds();
    // What the collector leaves out: the list under the key (the default list when the key
    // holds no list of texts) united with the always-excluded applications.
    static QSet<QString> excludedBundleIds(const UserDefaults& defaults);

Q_SIGNALS:
    void bundleIdsChanged();

private:
    void publishAndWrite(QStringList ids);

    UserDefaults& m_defaults;
    QStringList m_bundleIds;
};

} // namespace corvel
