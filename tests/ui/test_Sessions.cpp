// Sessions from the window: New, Open, Save, Save As and Open Recent; a session opens to the same
// registry, history and view it was saved from, a refused file changes nothing, and the batch
// tool computes the same loops from it as the window does.

#include "ScriptedModalSeam.h"
#include "UiTest.h"
#include "WindowHelpers.h"

#include "analysis/Session.h"
#include "materials/Catalogue.h"
#include "ui/AppSettings.h"
#include "ui/LoopLabChart.h"
#include "ui/MaterialManager.h"
#include "ui/SessionActions.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

using namespace looplab;
using namespace looplab::test;

namespace {

// Each test builds a window with materials, check marks, a strain history and inverted axes,
// snapshots it in WindowState, and compares that snapshot after a save, an open, a refused open or
// a new session. Dialog answers are queued on a ScriptedModalSeam before each action, and what the
// window showed is read back from the seam by kind, such as "save", "warning", "askToSave" or
// "error". Doubles are compared byte for byte by sameBits, so a value such as 0.1 + 0.2 must
// survive the trip through text exactly, not just within a tolerance. All files are written into
// one QTemporaryDir shared by every test slot.
bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    // An empty vector may have a null data() pointer, and passing null to memcmp is undefined even
    // with a zero length, so empty vectors are treated as equal before memcmp is reached.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// What a session covers, read off a window.
struct WindowState {
    // Display name of each registered material, in registry order.
    QStringList names;
    // Model class name of each material, so a name kept under a different type still counts as a
    // difference.
    QStringList types;
    QStringList checks;
    // One parameter vector per material, in the same order as names.
    std::vector<std::vector<double>> values;
    // Strain values of the imported history.
    std::vector<double> history;
    // Whether each axis of the loops chart (cht1) and the history chart (cht2) is reversed.
    bool loopsX, loopsY, historyX, historyY;

    explicit WindowState(const TForm1& window)
        : checks(checkStates(window.lst1)), history(window.history().values),
          loopsX(window.cht1->xAxis->rangeReversed()), loopsY(window.cht1->yAxis->rangeReversed()),
          historyX(window.cht2->xAxis->rangeReversed()),
          historyY(window.cht2->yAxis->rangeReversed()) {
        for (int i = 0; i < window.materialCount(); ++i) {
            const RegisteredMaterial& m = window.registeredMaterial(i);
            names << QString::fromStdString(m.material->name);
            // The class name is copied by pointer and explicit length, so it does not have to be
            // null-terminated.
            types << QString::fromUtf8(m.model->className.data(), int(m.model->className.size()));
            values.push_back(m.values);
        }
    }
    bool operator==(const WindowState& o) const {
        // The outer sizes of values are compared here so the loop below can index o.values safely.
        bool same = names == o.names && types == o.types && checks == o.checks &&
                    values.size() == o.values.size() && sameBits(history, o.history) &&
                    loopsX == o.loopsX && loopsY == o.loopsY && historyX == o.historyX &&
                    historyY == o.historyY;
        // Stops at the first material whose parameters differ in any bit.
        for (std::size_t i = 0; same && i < values.size(); ++i) {
            same = sameBits(values[i], o.values[i]);
        }
        return same;
    }
};

} // namespace

class SessionsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Returns the full path of the written file inside the shared temporary folder.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        return writeFileIn(dir, name, bytes);
    }

    // Three materials (an awkward value, integer parameters), two checked, a history read from
    // its second line, both charts' left axes inverted.
    void fill(TForm1& window, ScriptedModalSeam& seam) {
        // 0.1 + 0.2 is not exactly 0.3 in binary, so a save that rounds on output would change its
        // bits.
        define(window, "Steel02", "S02", {0.1 + 0.2, 210000.0});
        // No values given, so the model's defaults are used.
        define(window, "Steel4", "S4");
        define(window, "EPPGapMaterial", "GAP", {200000.0, 300.0, 0.001, 0.02, 1.0});
        window.lst1->item(0)->setCheckState(Qt::Checked);
        window.lst1->item(2)->setCheckState(Qt::Checked);
        importFile(window, seam,
                   writeFile("history.txt", "strain\n0\n0.00333333333333333\n-0.0025\n1e-7\n"),
                   QStringLiteral("2"));
        // These two menu handlers give the inverted left axes named in the comment above.
        window.MenuItem1Click();
        window.MenuItem3Click();
    }

  private slots:
    void initTestCase() {
        // Forces the C locale so numbers are written and parsed with a dot, whatever the machine's
        // settings.
        qputenv("LC_ALL", "C");
        QVERIFY(dir.isValid());
    }

    void roundTripKeepsRegistryHistoryAndViewAndBytes() {
        ScriptedModalSeam seam;
        TForm1 window;
        fill(window, seam);
        const WindowState saved(window);
        QVERIFY(window.isSessionModified());

        seam.saveAnswers.push_back(dir.filePath("round"));
        QVERIFY(window.sessionActions()->saveSessionAs());
        const QString path = dir.filePath("round.looplab");
        QCOMPARE(window.sessionActions()->currentFile(), path);
        QVERIFY(!window.isSessionModified());
        QVERIFY(window.windowTitle().startsWith("round.looplab"));
        const QByteArray bytes = readAll(path);
        // Checks the exact spacing of the format key, which the byte comparisons further down also
        // depend on.
        QVERIFY(bytes.contains("\"format\": \"looplab-session\""));

        // Another window, with a plot of its own that the session replaces.
        TForm1 other;
        // The second window gets its own material, history and plotted loop, so the open has to
        // replace each of them.
        define(other, "Concrete01", "old");
        other.SelectAll1Click();
        importFile(other, seam, writeFile("other.txt", "0.001\n0.002\n"));
        other.btn3Click();
        QCOMPARE(other.loopCount(), 1);
        // The second window is modified, so the open first asks whether to save; Discard lets it
        // go on.
        seam.saveChoices.push_back(ModalSeam::SaveChoice::Discard);
        seam.openAnswers.push_back(path);
        QVERIFY(other.sessionActions()->openSession());
        QCOMPARE(seam.lastOpenFilter, QStringLiteral("LoopLab session (*.looplab)"));
        QVERIFY(WindowState(other) == saved);
        QCOMPARE(itemTexts(other.lst1),
                 (QStringList{"S02  (Steel02)", "S4  (Steel4)", "GAP  (EPPGapMaterial)"}));
        QCOMPARE(itemTexts(other.materialManager()->lst1), itemTexts(other.lst1));
        // The history drawn, no loop plotted.
        QCOMPARE(other.cht2->historyLine()->data()->size(), 4);
        // Loops are not part of a session, so after the open nothing is plotted until the user
        // plots again.
        QCOMPARE(other.cht1->plottableCount(), 0);
        QCOMPARE(other.loopCount(), 0);
        QVERIFY(!other.isSessionModified());
        QCOMPARE(other.sessionActions()->currentFile(), path);

        // Saved again: the same bytes, to the same file without a dialog.
        seam.shown.clear();
        // The window already has a current file, so Save writes there and shows no save dialog.
        QVERIFY(other.sessionActions()->saveSession());
        QVERIFY(seam.texts("save").isEmpty());
        // Identical bytes show that writing a session depends only on the state, not on which
        // window wrote it.
        QCOMPARE(readAll(path), bytes);
        seam.saveAnswers.push_back(dir.filePath("again.looplab"));
        QVERIFY(other.sessionActions()->saveSessionAs());
        QCOMPARE(readAll(dir.filePath("again.looplab")), bytes);

        // Both windows plot the same loops.
        window.btn3Click();
        // Two materials are checked, so each window plots two loops, and each loop's stresses must
        // match bit for bit.
        other.btn3Click();
        QCOMPARE(other.loopCount(), 2);
        for (int p = 0; p < 2; ++p) {
            QVERIFY(
                sameBits(other.lastPlot().loops[p].stresses, window.lastPlot().loops[p].stresses));
        }
    }

    void sessionOpensInTheBatchToolToTheSameLoops() {
        ScriptedModalSeam seam;
        TForm1 window;
        define(window, "Steel01", "S01", {310.0});
        define(window, "Concrete02", "C02");
        define(window, "ElasticPPMaterial", "EPP");
        window.lst1->item(0)->setCheckState(Qt::Checked);
        window.lst1->item(2)->setCheckState(Qt::Checked);
        importFile(window, seam,
                   writeFile("road.txt", "0\n0.001\n0.0025\n0.004\n0.001\n-0.002\n-0.0045\n0.0\n"
                                         "0.003\n0.006\n"));
        // Plots first so the loops CSV has data; btn4Click then saves it to the path queued just
        // before.
        window.btn3Click();
        seam.saveAnswers.push_back(dir.filePath("Loops.csv"));
        window.btn4Click();
        seam.saveAnswers.push_back(dir.filePath("batch.looplab"));
        // This window has no current file yet, so Save falls back to asking for a path and uses
        // the queued answer.
        QVERIFY(window.sessionActions()->saveSession());

        QProcess batch;
        // The batch process also runs in the C locale, so its numbers are formatted like the
        // window's.
        batch.setProcessEnvironment([] {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("LC_ALL", "C");
            return env;
        }());
        batch.start(QStringLiteral(LOOPLAB_BATCH_PATH),
                    {"--session", dir.filePath("batch.looplab")});
        // Waits up to 20 seconds, so a hung tool fails the test instead of blocking it.
        QVERIFY(batch.waitForFinished(20000));
        QCOMPARE(batch.exitCode(), 0);
        const QByteArray csv = readAll(dir.filePath("Loops.csv"));
        // Only the checked materials S01 and EPP appear in the header, not C02; each line ends
        // with a comma and CRLF.
        QVERIFY(csv.startsWith("Disp.,S01,EPP,\r\n"));
        // The batch tool prints to standard output the same bytes the window wrote to Loops.csv.
        QCOMPARE(batch.readAllStandardOutput(), csv);
    }

    void everyRefusalNamesItsPlaceAndChangesNothing_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("fragment");
        // Common start of a version 1 session without its closing brace; one() finishes it with a
        // single-entry materials list.
        const QByteArray head = "{\"format\": \"looplab-session\", \"version\": 1, ";
        const auto one = [&](const QByteArray& material) {
            return head + "\"materials\": [" + material + "]}";
        };
        QTest::newRow("malformed JSON") << head + "\n\"materials\": [}"
                                        << "(line 2, column";
        QTest::newRow("another format")
            << QByteArray("{\"format\": \"csv\", \"version\": 1, \"materials\": []}") << "format";
        QTest::newRow("newer version")
            << QByteArray("{\"format\": \"looplab-session\", \"version\": 2, \"materials\": []}")
            << "written by a newer LoopLab";
        QTest::newRow("unknown type")
            << one("{\"type\": \"Steel99\", \"name\": \"A\"}") << "materials[0].type";
        QTest::newRow("unknown parameter")
            << one("{\"type\": \"Steel01\", \"name\": \"A\", \"parameters\": {\"Fz\": 1}}")
            << "no parameter \"Fz\"";
        QTest::newRow("text for a number")
            << one("{\"type\": \"Steel01\", \"name\": \"A\", \"parameters\": {\"Fy\": \"300\"}}")
            << "materials[0].parameters.Fy";
        QTest::newRow("fraction for an integer")
            << one("{\"type\": \"Steel4\", \"name\": \"A\", \"parameters\": {\"cycNum\": 2.5}}")
            << "materials[0].parameters.cycNum";
        // 1e400 is a valid JSON number but overflows a double.
        QTest::newRow("non-finite")
            << one("{\"type\": \"Steel01\", \"name\": \"A\", \"parameters\": {\"Fy\": 1e400}}")
            << "beyond the double range";
        // A value of the right type that the model itself refuses.
        QTest::newRow("refused parameters")
            << one("{\"type\": \"Steel01\", \"name\": \"A\", \"parameters\": {\"E\": 0}}")
            << "E = 0 is refused";
        // The second of two entries sharing a name is the one reported, at index 1.
        QTest::newRow("duplicate name")
            << one("{\"type\": \"Steel01\", \"name\": \"A\"}, {\"type\": \"Steel02\", \"name\": "
                   "\"A\"}")
            << "materials[1].name";
        // A name made only of spaces counts as empty.
        QTest::newRow("empty name")
            << one("{\"type\": \"Steel01\", \"name\": \"  \"}") << "the name is empty";
        // The second history value is text, so the reported place is index 1.
        QTest::newRow("history value")
            << head + "\"materials\": [], \"history\": {\"values\": [0.001, \"x\"]}}"
            << "history.values[1]";
        QTest::newRow("checked not a flag")
            << one("{\"type\": \"Steel01\", \"name\": \"A\", \"checked\": 1}")
            << "materials[0].checked";
    }
    void everyRefusalNamesItsPlaceAndChangesNothing() {
        QFETCH(QByteArray, text);
        QFETCH(QString, fragment);
        ScriptedModalSeam seam;
        TForm1 window;
        fill(window, seam);
        // Plotting and then saving leaves the window with a current file, no unsaved changes and
        // two loops, all of which must survive the refusal.
        window.btn3Click();
        seam.saveAnswers.push_back(dir.filePath("kept.looplab"));
        QVERIFY(window.sessionActions()->saveSessionAs());
        const WindowState before(window);
        const std::vector<double> loop = window.lastPlot().loops.front().stresses;
        const QString title = window.windowTitle();

        const QString path = writeFile("refused.looplab", text);
        // The expected message comes straight from the session reader, so the window must show the
        // reader's error text verbatim.
        const std::string expected = readSessionFile(path.toStdString()).error;
        // Makes sure each row is really refused by the reader; the row's text is printed if it is
        // not.
        QVERIFY2(!expected.empty(), text.constData());
        seam.shown.clear();
        seam.openAnswers.push_back(path);
        QVERIFY(!window.sessionActions()->openSession());
        QCOMPARE(seam.texts("warning"), QStringList{QString::fromStdString(expected)});
        // The detail line names only the file name, not its folder.
        QCOMPARE(seam.details("warning"), QStringList{"Nothing was opened from refused.looplab."});
        QVERIFY2(seam.texts("warning").front().contains(fragment),
                 qPrintable(seam.texts("warning").front()));

        // A refused file must leave the registry, history, view, loops, title, current file and
        // modified flag as they were.
        QVERIFY(WindowState(window) == before);
        QCOMPARE(window.loopCount(), 2);
        QVERIFY(sameBits(window.lastPlot().loops.front().stresses, loop));
        QCOMPARE(window.windowTitle(), title);
        QCOMPARE(window.sessionActions()->currentFile(), dir.filePath("kept.looplab"));
        QVERIFY(!window.isSessionModified());
        // Only sessions that opened are offered again.
        QVERIFY(!recentSessions().contains(path));
        QCOMPARE(recentSessions().front(), dir.filePath("kept.looplab"));
    }

    void newSessionEmptiesTheWindowAfterAsking() {
        ScriptedModalSeam seam;
        TForm1 window;
        fill(window, seam);
        window.btn3Click();
        const WindowState before(window);

        // Cancel at the save question stops the new session: it returns false, asks once and
        // changes nothing.
        seam.saveChoices.push_back(ModalSeam::SaveChoice::Cancel);
        QVERIFY(!window.sessionActions()->newSession());
        QCOMPARE(seam.texts("askToSave").size(), 1);
        QVERIFY(WindowState(window) == before);

        // Discard empties both material lists, the history, the plots and the axis inversion, and
        // clears the current file.
        seam.saveChoices.push_back(ModalSeam::SaveChoice::Discard);
        QVERIFY(window.sessionActions()->newSession());
        QCOMPARE(window.materialCount(), 0);
        QCOMPARE(window.lst1->count(), 0);
        QCOMPARE(window.materialManager()->lst1->count(), 0);
        QVERIFY(window.history().values.empty());
        QVERIFY(window.cht2->historyLine()->data()->isEmpty());
        QCOMPARE(window.cht1->plottableCount(), 0);
        QCOMPARE(window.loopCount(), 0);
        QVERIFY(!window.cht1->yAxis->rangeReversed());
        QVERIFY(!window.cht2->yAxis->rangeReversed());
        QVERIFY(!window.isSessionModified());
        QVERIFY(window.sessionActions()->currentFile().isEmpty());

        // Nothing changed since: no question.
        seam.shown.clear();
        QVERIFY(window.sessionActions()->newSession());
        QVERIFY(seam.texts("askToSave").isEmpty());
    }

    void openRecentOffersTheLastFive() {
        ScriptedModalSeam seam;
        TForm1 window;
        define(window, "Steel01", "S01");
        // Six saves into a list capped at maxRecentSessions: newest first, so recent1 falls off
        // and recent2 is last.
        for (int i = 1; i <= 6; ++i) {
            seam.saveAnswers.push_back(dir.filePath(QStringLiteral("recent%1.looplab").arg(i)));
            QVERIFY(window.sessionActions()->saveSessionAs());
        }
        QCOMPARE(recentSessions().size(), maxRecentSessions);
        QCOMPARE(recentSessions().front(), dir.filePath("recent6.looplab"));
        QCOMPARE(recentSessions().back(), dir.filePath("recent2.looplab"));

        // A new window offers them too; choosing one opens it and puts it first.
        TForm1 other;
        QMenu* recent = other.sessionActions()->mnuRecent;
        // The signal is emitted as if the menu were opening, before its actions are read.
        emit recent->aboutToShow();
        QStringList offered;
        for (QAction* action : recent->actions()) {
            offered << action->text();
        }
        // Each entry gets an accelerator from 1 to 5 and shows only the file name.
        QCOMPARE(offered,
                 (QStringList{"&1  recent6.looplab", "&2  recent5.looplab", "&3  recent4.looplab",
                              "&4  recent3.looplab", "&5  recent2.looplab"}));
        // Index 2 is recent4; opening it moves it to the front of the list.
        recent->actions().at(2)->trigger();
        QCOMPARE(other.sessionActions()->currentFile(), dir.filePath("recent4.looplab"));
        QCOMPARE(other.materialCount(), 1);
        QCOMPARE(recentSessions().front(), dir.filePath("recent4.looplab"));

        // A file gone since: its message, and it leaves the list.
        QVERIFY(QFile::remove(dir.filePath("recent3.looplab")));
        // The list is now recent4, recent6, recent5, recent3, recent2, so after the refresh index
        // 3 is the deleted recent3.
        emit recent->aboutToShow();
        seam.shown.clear();
        recent->actions().at(3)->trigger();
        QCOMPARE(seam.texts("warning").size(), 1);
        QVERIFY(seam.texts("warning").front().startsWith("Cannot open file"));
        QVERIFY(!recentSessions().contains(dir.filePath("recent3.looplab")));
        // The failed open leaves the window on the session it already had.
        QCOMPARE(other.sessionActions()->currentFile(), dir.filePath("recent4.looplab"));
    }

    void keysAndFoldersOfTheSessionDialogs() {
        ScriptedModalSeam seam;
        TForm1 window;
        // Session Save As has Ctrl+Shift+S, while Ctrl+S stays with saving the loops.
        QCOMPARE(window.sessionActions()->actSaveSession->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+Shift+S")));
        QCOMPARE(window.actSaveLoops->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        window.show();
        window.activateWindow();
        // The key click reaches the window's shortcuts only once the window is shown and active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        // A window never saved offers "Session.looplab" as the file name and starts in the sample
        // folder.
        QCOMPARE(seam.texts("save"), QStringList{"Session.looplab"});
        QCOMPARE(seam.lastInitialFolder, sampleFolder());

        // The folder of the last session is where the next session dialog starts.
        QDir(dir.path()).mkpath("sessions");
        seam.saveAnswers.push_back(dir.filePath("sessions/s.looplab"));
        QVERIFY(window.sessionActions()->saveSessionAs());
        TForm1 other;
        // No answer is queued for this dialog; the test checks only the folder it starts in.
        other.sessionActions()->openSession();
        QCOMPARE(seam.lastInitialFolder, dir.filePath("sessions"));
    }

    void aTestRecordInTheFileIsKept() {
        ScriptedModalSeam seam;
        const QString path = writeFile(
            "record.looplab",
            "{\"format\": \"looplab-session\", \"version\": 1, \"materials\": [{\"type\": "
            "\"Steel01\", \"name\": \"S\", \"checked\": false}], \"testRecord\": {\"source\": "
            "\"coupon.txt\", \"strains\": [0.001, 0.002], \"stresses\": [200, 300]}}");
        TForm1 window;
        QVERIFY(window.sessionActions()->openSession(path));
        // "checked": false comes back as an unchecked entry, shown as "-".
        QCOMPARE(checkStates(window.lst1), QStringList{"-"});
        seam.saveAnswers.push_back(dir.filePath("record2.looplab"));
        QVERIFY(window.sessionActions()->saveSessionAs());
        const SessionReadResult again =
            readSessionFile(dir.filePath("record2.looplab").toStdString());
        QVERIFY2(again.ok(), again.error.c_str());
        // The test record read from the file is written again on save, and a history the file
        // never had is still absent.
        QVERIFY(again.session.testRecord.has_value());
        QCOMPARE(again.session.testRecord->stresses, (std::vector<double>{200, 300}));
        QVERIFY(!again.session.history.has_value());
    }

    void materialsFromOutsideTheCatalogueCannotBeSaved() {
        ScriptedModalSeam seam;
        TForm1 window;
        // The material is built and appended directly, bypassing the registry that sessions are
        // written from, with an empty check-list entry to match.
        window.appendMaterial(buildMaterial(*findModel("Steel01"), ParameterValues{}).material);
        window.addCheckListEntry(QString());
        seam.saveAnswers.push_back(dir.filePath("outside.looplab"));
        // The save is refused with one error, writes no file and leaves the window modified.
        QVERIFY(!window.sessionActions()->saveSessionAs());
        QCOMPARE(seam.texts("error").size(), 1);
        QVERIFY(seam.texts("error").front().contains("cannot be kept in a session"));
        QVERIFY(!QFile::exists(dir.filePath("outside.looplab")));
        QVERIFY(window.isSessionModified());
    }
};

LOOPLAB_UI_TEST(SessionsTest);
#include "test_Sessions.moc"
