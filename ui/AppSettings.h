#pragma once

#include <QStringList>
#include <QVariant>

namespace looplab {

// What the program remembers between runs: the folder last used for each kind of file, the
// sessions opened or saved last, and the main window's geometry. The real store is QSettings;
// tests install one of their own, so that they never read or write the user's settings.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    // The stored value, or an invalid QVariant.
    virtual QVariant value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
};

// The store in use: QSettings unless a test installed another.
SettingsStore& settingsStore();
// Installs a store (not owned); nullptr restores the QSettings one.
void setSettingsStore(SettingsStore* store);

// The kinds of file whose dialogs remember their folder separately.
enum class FileKind { History, Loops, ChartImage, Session, TestRecord };

// The folder of the sample histories: next to the program, or in a "samples" or "examples"
// folder beside it; the program's folder when none of these holds them.
QString sampleFolder();
// The folder a file dialog of this kind starts in: the one last used for it, as long as it
// still exists, else the sample histories' folder.
QString startFolder(FileKind kind);
// Remembers the folder of a file chosen in a dialog of this kind.
void rememberFolder(FileKind kind, const QString& chosenFile);

// The sessions opened or saved last, most recent first.
inline constexpr int maxRecentSessions = 5;
QStringList recentSessions();
// Puts a session first in the list (once), keeping at most maxRecentSessions.
void addRecentSession(const QString& path);
void removeRecentSession(const QString& path);

} // namespace looplab
