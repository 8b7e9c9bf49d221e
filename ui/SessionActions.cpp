/*
 * Builds the File menu's session items and carries them out on the window: New, Open (through a
 * dialog or from a given path, as Open Recent does), Save and Save As. Each action that would
 * replace the window's session first calls maybeSave, which asks only when the window reports
 * changes. Open reads the whole file before calling applySession, and both New and Open stop if
 * applySession returns a refusal message. setCurrentFile keeps `file` and the window's file name
 * in step. Successful opens and saves add to the recent list, and the Open Recent submenu is
 * rebuilt from that list each time it is about to show.
 */
#include "ui/SessionActions.h"

#include "analysis/Session.h"
#include "ui/AppSettings.h"
#include "ui/ModalSeam.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace looplab {

namespace {

const QString unsavedQuestion =
    QStringLiteral("The materials, the history or the view changed since the session was last "
                   "saved. Save the session?");

// The chosen name with ".looplab" added unless it already ends so.
QString withSessionExtension(const QString& path) {
    // The check ignores case, so "Run.LOOPLAB" stays as it is, while "run" becomes "run.looplab"
    // and "run.txt" becomes "run.txt.looplab".
    return path.endsWith(QStringLiteral(".looplab"), Qt::CaseInsensitive)
               ? path
               : path + QStringLiteral(".looplab");
}

} // namespace

// The window is the QObject parent, so Qt deletes these actions together with the window; the
// reference to it stays valid for as long as this object lives.
SessionActions::SessionActions(TForm1& window_, QMenu* fileMenu)
    : QObject(&window_), window(window_) {
    fileMenu->addSeparator();
    actNewSession =
        fileMenu->addAction(QStringLiteral("New Session"), this, [this] { newSession(); });
    actNewSession->setObjectName(QStringLiteral("actNewSession"));
    actOpenSession =
        fileMenu->addAction(QStringLiteral("Open Session…"), this, [this] { openSession(); });
    actOpenSession->setObjectName(QStringLiteral("actOpenSession"));
    mnuRecent = fileMenu->addMenu(QStringLiteral("Open Recent"));
    mnuRecent->setObjectName(QStringLiteral("mnuRecent"));
    // The submenu is rebuilt just before it opens, so it shows paths added or removed since it was
    // last shown.
    connect(mnuRecent, &QMenu::aboutToShow, this, &SessionActions::fillRecentMenu);
    actSaveSession =
        fileMenu->addAction(QStringLiteral("Save Session"), this, [this] { saveSession(); });
    actSaveSession->setObjectName(QStringLiteral("actSaveSession"));
    actSaveSession->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    actSaveSessionAs =
        fileMenu->addAction(QStringLiteral("Save Session As…"), this, [this] { saveSessionAs(); });
    actSaveSessionAs->setObjectName(QStringLiteral("actSaveSessionAs"));
    // It is also filled once here, so the submenu has entries before it is first shown.
    fillRecentMenu();
}

// Save reports false when the Save As dialog is cancelled or the write fails, so the caller stops
// and the unsaved work is kept.
bool SessionActions::maybeSave() {
    if (!window.isSessionModified()) {
        return true;
    }
    // Cancel, and any choice not listed here, falls through to return false.
    switch (modalSeam().askToSave(&window, unsavedQuestion)) {
    case ModalSeam::SaveChoice::Save:
        return saveSession();
    case ModalSeam::SaveChoice::Discard:
        return true;
    case ModalSeam::SaveChoice::Cancel:
        break;
    }
    return false;
}

bool SessionActions::newSession() {
    if (!maybeSave()) {
        return false;
    }
    // A default-constructed Session is applied; a non-empty return is the window's reason for
    // refusing it, and the window is then left as it was.
    const QString refusal = window.applySession(Session{});
    if (!refusal.isEmpty()) {
        modalSeam().warning(&window, refusal);
        return false;
    }
    // With no current file, the next Save goes through Save As.
    setCurrentFile(QString());
    return true;
}

bool SessionActions::openSession(const QString& givenPath) {
    if (!maybeSave()) {
        return false;
    }
    QString path = givenPath;
    // The folder is remembered only for paths picked in the dialog; a path passed in, such as one
    // from Open Recent, leaves it unchanged.
    if (path.isEmpty()) {
        path = modalSeam().openFile(&window, startFolder(FileKind::Session),
                                    QString::fromLatin1(fileFilter));
        if (path.isEmpty()) {
            return false;
        }
        rememberFolder(FileKind::Session, path);
    }
    // Read in full first: a refused file changes nothing in the window.
    const SessionReadResult read = readSessionFile(path.toStdString());
    if (!read.ok()) {
        // Only a file that no longer exists is dropped from the recent list; one that exists but
        // fails to read stays in it.
        if (!QFileInfo::exists(path)) {
            removeRecentSession(path);
        }
        // The reading message names the place in the file; below it, which file it was.
        modalSeam().warningWithDetail(
            &window, QString::fromStdString(read.error),
            QStringLiteral("Nothing was opened from %1.").arg(QFileInfo(path).fileName()));
        return false;
    }
    const QString refusal = window.applySession(read.session);
    if (!refusal.isEmpty()) {
        modalSeam().warning(&window, refusal);
        return false;
    }
    setCurrentFile(path);
    addRecentSession(path);
    return true;
}

bool SessionActions::saveSession() {
    // With no current file yet, Save asks for a name through Save As.
    return file.isEmpty() ? saveSessionAs() : writeTo(file);
}

bool SessionActions::saveSessionAs() {
    // With a current file, the dialog suggests its name in its own folder; otherwise it suggests
    // "Session.looplab" in the remembered session folder.
    const QString suggested =
        file.isEmpty() ? QStringLiteral("Session.looplab") : QFileInfo(file).fileName();
    const QString folder =
        file.isEmpty() ? startFolder(FileKind::Session) : QFileInfo(file).absolutePath();
    const QString chosen =
        modalSeam().saveFile(&window, folder, suggested, QString::fromLatin1(fileFilter));
    if (chosen.isEmpty()) {
        return false;
    }
    rememberFolder(FileKind::Session, chosen);
    // Adding the extension does not change the folder, so remembering the chosen path above is
    // enough. For example, "/data/run" is written as "/data/run.looplab".
    return writeTo(withSessionExtension(chosen));
}

// Nothing is written if the window cannot build a session. Current file, recent list and the
// modified flag change only after a successful write, so a failed save leaves the session marked
// unsaved.
bool SessionActions::writeTo(const QString& path) {
    QString problem;
    const Session session = window.currentSession(&problem);
    if (!problem.isEmpty()) {
        modalSeam().error(&window, problem);
        return false;
    }
    const std::string error = writeSessionFile(path.toStdString(), session);
    if (!error.empty()) {
        modalSeam().error(&window, QString::fromStdString(error));
        return false;
    }
    setCurrentFile(path);
    addRecentSession(path);
    window.setSessionModified(false);
    return true;
}

void SessionActions::setCurrentFile(const QString& path) {
    file = path;
    window.setSessionFileName(path);
}

// Entries are numbered from 1, and the "&" makes each number the keyboard accelerator; the third
// path shows as "&3  run.looplab". Each lambda captures its own path by value, so it keeps opening
// the right file after the menu is rebuilt.
void SessionActions::fillRecentMenu() {
    mnuRecent->clear();
    const QStringList recent = recentSessions();
    if (recent.isEmpty()) {
        // An empty list still gets one disabled entry, so the submenu never opens empty.
        mnuRecent->addAction(QStringLiteral("No recent sessions"))->setEnabled(false);
        return;
    }
    int number = 1;
    for (const QString& path : recent) {
        QAction* action = mnuRecent->addAction(
            QStringLiteral("&%1  %2").arg(number++).arg(QFileInfo(path).fileName()), this,
            [this, path] { openSession(path); });
        action->setData(path);
        action->setToolTip(QDir::toNativeSeparators(path));
        action->setStatusTip(QDir::toNativeSeparators(path));
    }
}

} // namespace looplab
