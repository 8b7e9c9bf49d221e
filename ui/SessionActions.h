#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;

namespace looplab {

class TForm1;

// The File menu's session items and what they do: New Session, Open Session…, Open Recent
// (the last five), Save Session (Ctrl+Shift+S) and Save Session As…. A session file
// (".looplab") keeps the registry with each material's checked state, the history and the
// view; opening one replaces all three in the window. Whenever unsaved changes would be lost,
// the user is asked to save them first.
class SessionActions : public QObject {
    Q_OBJECT

  public:
    SessionActions(TForm1& window, QMenu* fileMenu);

    // The session file the window was last opened from or saved to; "" for none.
    const QString& currentFile() const { return file; }

    // Each returns true when it was done; false when the user cancelled or it failed (a
    // message then said why) and the window is as it was.
    bool newSession();
    bool openSession(const QString& givenPath = QString()); ///< the open dialog when none given
    bool saveSession();                                     ///< Save As when there is no file yet
    bool saveSessionAs();
    // With unsaved changes: asks Save, Discard or Cancel. True when the caller may go on.
    bool maybeSave();

    QAction* actNewSession = nullptr;
    QAction* actOpenSession = nullptr;
    QAction* actSaveSession = nullptr;
    QAction* actSaveSessionAs = nullptr;
    QMenu* mnuRecent = nullptr; ///< "Open Recent"

    static constexpr const char* fileFilter = "LoopLab session (*.looplab)";

  private:
    bool writeTo(const QString& path);
    void setCurrentFile(const QString& path);
    void fillRecentMenu();

    TForm1& window;
    QString file;
};

} // namespace looplab
