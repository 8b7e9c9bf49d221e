/*
 * Keeps what the program remembers between runs behind a replaceable SettingsStore: every function
 * here reads and writes through settingsStore(), which is the QSettings store unless
 * setSettingsStore installed another. Folder memory gives each FileKind its own key and falls back
 * to the sample folder when the remembered folder is gone. The recent sessions are one string list
 * under a single key, cleaned and cut to maxRecentSessions on every read.
 */
#include "ui/AppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace looplab {

namespace {

class QtSettingsStore final : public SettingsStore {
  public:
    QVariant value(const QString& key) const override { return settings().value(key); }
    void setValue(const QString& key, const QVariant& value) override {
        settings().setValue(key, value);
    }

  private:
    // Builds a fresh QSettings under a fixed organisation and application name on every call, so
    // the store holds no QSettings between calls.
    static QSettings settings() {
        return QSettings(QStringLiteral("LoopLab"), QStringLiteral("LoopLab"));
    }
};

QtSettingsStore qtStore;
SettingsStore* currentStore = &qtStore;

QString folderKey(FileKind kind) {
    switch (kind) {
    case FileKind::History:
        return QStringLiteral("folders/history");
    case FileKind::Loops:
        return QStringLiteral("folders/loops");
    case FileKind::ChartImage:
        return QStringLiteral("folders/chartImage");
    case FileKind::Session:
        return QStringLiteral("folders/session");
    case FileKind::TestRecord:
        return QStringLiteral("folders/testRecord");
    }
    // Reached only for a value outside the listed kinds, since the switch has no default.
    return QStringLiteral("folders/other");
}

const QString recentKey = QStringLiteral("sessions/recent");

// One of the sample histories; its folder is the samples' folder.
const QString sampleFile = QStringLiteral("steel-cyclic.txt");

} // namespace

SettingsStore& settingsStore() {
    return *currentStore;
}

void setSettingsStore(SettingsStore* store) {
    currentStore = store != nullptr ? store : &qtStore;
}

QString sampleFolder() {
    const QString program = QCoreApplication::applicationDirPath();
    for (const QString& folder :
         {program + QStringLiteral("/samples"), program + QStringLiteral("/examples"), program}) {
        // Tried in order: samples, examples, then the program's folder itself; the first that
        // holds the sample history is used.
        if (QFileInfo::exists(folder + '/' + sampleFile)) {
            return QDir::cleanPath(folder);
        }
    }
    return program;
}

QString startFolder(FileKind kind) {
    const QString remembered = settingsStore().value(folderKey(kind)).toString();
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) {
        return remembered;
    }
    return sampleFolder();
}

void rememberFolder(FileKind kind, const QString& chosenFile) {
    if (chosenFile.isEmpty()) {
        return;
    }
    settingsStore().setValue(folderKey(kind), QFileInfo(chosenFile).absolutePath());
}

QStringList recentSessions() {
    QStringList list = settingsStore().value(recentKey).toStringList();
    // Empty entries in the stored list are dropped before trimming, so callers see at most
    // maxRecentSessions non-empty paths.
    list.removeAll(QString());
    while (list.size() > maxRecentSessions) {
        list.removeLast();
    }
    return list;
}

void addRecentSession(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList list = recentSessions();
    // Removing before prepending keeps each path once: re-adding a listed session moves it to the
    // front.
    list.removeAll(absolute);
    list.prepend(absolute);
    while (list.size() > maxRecentSessions) {
        list.removeLast();
    }
    settingsStore().setValue(recentKey, list);
}

void removeRecentSession(const QString& path) {
    QStringList list = recentSessions();
    // Both forms are removed, because addRecentSession stores absolute paths while the caller may
    // pass a relative one.
    list.removeAll(QFileInfo(path).absoluteFilePath());
    list.removeAll(path);
    settingsStore().setValue(recentKey, list);
}

} // namespace looplab
