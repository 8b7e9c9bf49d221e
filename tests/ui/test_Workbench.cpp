// Materials you can see and change: the lists name each material's type, the manager shows its
// parameters, and Edit, Duplicate and Remove keep the registry, both lists, the loop chart, the
// animation and the export in step; Clear All, Remove and closing with unsaved changes ask.

#include "ScriptedModalSeam.h"
#include "UiTest.h"
#include "WindowHelpers.h"

#include "core/NumberText.h"
#include "materials/Catalogue.h"
#include "materials/MaterialBuilder.h"
#include "ui/AnimationForm.h"
#include "ui/LoopLabChart.h"
#include "ui/MaterialDialog.h"
#include "ui/MaterialManager.h"
#include "ui/MaterialText.h"
#include "ui/SessionActions.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <cstring>

using namespace looplab;
using namespace looplab::test;

namespace {

// Finds a line edit by its object name; returns nullptr when no child has that name.
QLineEdit* field(QDialog* dialog, const char* name) {
    return dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
}

// The stresses a material of the catalogue answers over a history, computed apart from the
// window.
std::vector<double> stressesOf(const char* className, const std::vector<double>& values,
                               const std::vector<double>& strains) {
    // Builds the material straight from the catalogue entry and runs computeLoops on one material
    // and one history. The window's loops can then be compared with results computed without the
    // window.
    auto material = buildMaterial(*findModel(className), values).material;
    DispHistory history;
    history.values = strains;
    return computeLoops({material.get()}, {&history}).loops.front().stresses;
}

// Collects the text of every column of one top-level row. It gives an empty list when the row does
// not exist.
QStringList treeRow(const QTreeWidget* tree, int row) {
    const QTreeWidgetItem* item = tree->topLevelItem(row);
    QStringList cells;
    for (int c = 0; item != nullptr && c < tree->columnCount(); ++c) {
        cells << item->text(c);
    }
    return cells;
}

} // namespace

// Each test builds its own window and seam; files are written into the shared temporary directory.
class WorkbenchTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString writeFile(const QString& name, const QByteArray& bytes) {
        return writeFileIn(dir, name, bytes);
    }

  private slots:
    void initTestCase() {
        qputenv("LC_ALL", "C");
        QVERIFY(dir.isValid());
    }

    void listsNameTheTypeWhileLegendAndCsvKeepTheName() {
        ScriptedModalSeam seam;
        TForm1 window;
        TForm2* manager = window.materialManager();
        // btn1 adds the material with the dialog's default values and default name, and btn2 then
        // closes the dialog.
        seam.onDialog = [](QDialog* dialog) {
            dialog->findChild<QPushButton*>("btn1")->click();
            dialog->findChild<QPushButton*>("btn2")->click();
        };
        // The pairs (0,0) and (1,0) of cbb2 and cbb1 give Steel01 and Concrete01, as the list
        // texts below show.
        manager->cbb2->setCurrentIndex(0);
        manager->cbb1->setCurrentIndex(0);
        manager->btn2Click();
        manager->cbb2->setCurrentIndex(1);
        manager->cbb1->setCurrentIndex(0);
        manager->btn2Click();
        // List texts are the name, two spaces and the model in brackets. materialNameRole keeps
        // the bare name, which the chart and the CSV use.
        const QStringList shown{"S01  (Steel01)", "C01  (Concrete01)"};
        QCOMPARE(itemTexts(window.lst1), shown);
        QCOMPARE(itemTexts(manager->lst1), shown);
        for (QListWidget* list : {window.lst1, manager->lst1}) {
            QCOMPARE(list->item(0)->data(materialNameRole).toString(), QStringLiteral("S01"));
            QCOMPARE(list->item(1)->data(materialNameRole).toString(), QStringLiteral("C01"));
            // The tooltip lists the parameters with their values.
            const QString tip = list->item(0)->toolTip();
            for (const char* part : {"S01", "Steel01", "Fy", "300", "Yield stress", "200000"}) {
                QVERIFY2(tip.contains(QString::fromLatin1(part)), part);
            }
            QVERIFY(list->item(1)->toolTip().contains("fpc"));
        }

        // Loops are named by the bare name. The CSV header ends with a comma and CR LF.
        importFile(window, seam, writeFile("h.txt", "0\n-0.001\n-0.002\n0.0005\n"));
        window.SelectAll1Click();
        window.btn3Click();
        QCOMPARE(window.cht1->plottable(0)->name(), QStringLiteral("S01"));
        QCOMPARE(window.cht1->plottable(1)->name(), QStringLiteral("C01"));
        seam.saveAnswers.push_back(dir.filePath("names.csv"));
        window.btn4Click();
        QVERIFY(readAll(dir.filePath("names.csv")).startsWith("Disp.,S01,C01,\r\n"));
    }

    void managerShowsTheParametersOfTheSelectedMaterial() {
        ScriptedModalSeam seam;
        TForm1 window;
        TForm2* manager = window.materialManager();
        manager->show();
        // 0.1 + 0.2 is 0.30000000000000004, which a shorter text would not read back to.
        const double awkward = 0.1 + 0.2; // needs 17 digits to read back
        define(window, "Steel02", "S02", {awkward, 210000.0});
        define(window, "Steel4", "S4");
        // This material is appended without a list entry of its own, and a check-list entry with
        // an empty text is added for it. reloadList then shows it in the manager.
        window.appendMaterial(buildMaterial(*findModel("Steel01"), ParameterValues{}).material);
        window.addCheckListEntry(QString());
        manager->reloadList();

        // With no row selected there are no details, and Edit, Duplicate and Remove are all
        // disabled.
        QCOMPARE(manager->treDetails->topLevelItemCount(), 0);
        QVERIFY(!manager->btnEdit->isEnabled());
        QVERIFY(!manager->btnDuplicate->isEnabled());
        QVERIFY(!manager->btnRemove->isEnabled());

        manager->lst1->setCurrentRow(0);
        const ModelEntry* steel02 = findModel("Steel02");
        // There is one tree row per catalogue parameter, with name, value text and description. R0
        // shows its default of 15, since only two values were given.
        QCOMPARE(manager->treDetails->topLevelItemCount(), int(steel02->parameters.size()));
        QCOMPARE(treeRow(manager->treDetails, 0),
                 (QStringList{"Fy", "0.30000000000000004", "Yield stress"}));
        QCOMPARE(treeRow(manager->treDetails, 1), (QStringList{"E", "210000", "Elastic modulus"}));
        QCOMPARE(treeRow(manager->treDetails, 3).mid(0, 2), (QStringList{"R0", "15"}));
        QVERIFY(manager->btnEdit->isEnabled() && manager->btnDuplicate->isEnabled() &&
                manager->btnRemove->isEnabled());

        // An integer parameter as a whole number.
        manager->lst1->setCurrentRow(1);
        // The row is found by parameter name rather than by a fixed index.
        const ModelEntry* steel4 = findModel("Steel4");
        const int cycNum = steel4->parameterIndex("cycNum");
        QCOMPARE(treeRow(manager->treDetails, cycNum).mid(0, 2), (QStringList{"cycNum", "50"}));

        // A material from outside the catalogue: nothing to show or edit, but it can go.
        manager->lst1->setCurrentRow(2);
        // Without a catalogue entry there are no details and no Edit or Duplicate, but Remove
        // stays enabled.
        QCOMPARE(manager->treDetails->topLevelItemCount(), 0);
        QVERIFY(!manager->btnEdit->isEnabled());
        QVERIFY(!manager->btnDuplicate->isEnabled());
        QVERIFY(manager->btnRemove->isEnabled());
        QStringList popup;
        for (QAction* action : manager->pmList->actions()) {
            popup << action->text();
        }
        // The empty text is a separator.
        QCOMPARE(popup, (QStringList{"Edit…", "Duplicate…", "Remove", "", "Calibrate…"}));
        // Without a test record there is nothing to calibrate to.
        QVERIFY(!manager->actCalibrate->isEnabled());
    }

    void parameterTextsReadBackToTheSameNumber_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("dotText");
        // The "third" row shows that 17 digits are expected even where the 16-digit
        // 0.3333333333333333 would read back. The "tiny" and "huge" rows show an upper-case E with
        // no plus sign and no leading zeros.
        const double third = 1.0 / 3.0;
        QTest::newRow("short") << 0.01 << "0.01";
        QTest::newRow("whole") << 200000.0 << "200000";
        QTest::newRow("negative") << -0.0025 << "-0.0025";
        QTest::newRow("tiny") << 1.5e-7 << "1.5E-7";
        QTest::newRow("huge") << 1e20 << "1E20";
        QTest::newRow("sum") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("third") << third << "0.33333333333333331";
        QTest::newRow("16 digits") << 1234567890123456.7 << "1234567890123456.8";
    }
    void parameterTextsReadBackToTheSameNumber() {
        QFETCH(double, value);
        QFETCH(QString, dotText);
        const ParameterEntry& fy = findModel("Steel01")->parameters.front();
        // For each separator the text must match the dot text with that separator, and parseDouble
        // with the same separator must give back the exact bits.
        for (const char separator : {'.', ','}) {
            const QString text = parameterValueText(fy, value, separator);
            QString expected = dotText;
            expected.replace('.', QLatin1Char(separator));
            QCOMPARE(text, expected);
            double back = 0.0;
            QVERIFY(parseDouble(text.toStdString(), separator, back));
            QVERIFY2(std::memcmp(&back, &value, sizeof value) == 0, qPrintable(text));
        }
        // An integer parameter is written as a whole number, with no separator whatever the
        // separator setting.
        const ModelEntry* steel4 = findModel("Steel4");
        const ParameterEntry& cycNum =
            steel4->parameters[std::size_t(steel4->parameterIndex("cycNum"))];
        QCOMPARE(parameterValueText(cycNum, 50.0, ','), QStringLiteral("50"));
        QCOMPARE(parameterValueText(cycNum, -7.0, '.'), QStringLiteral("-7"));
    }

    void duplicateNamesTakeTheNextFreeNumber() {
        const QStringList existing{"S01", "S01-2", "S01-3", "A-9"};
        // The predicate stands for the names already in use.
        auto taken = [&](const QString& name) { return existing.contains(name); };
        QCOMPARE(duplicateName("B", taken), QStringLiteral("B-2"));
        QCOMPARE(duplicateName("S01", taken), QStringLiteral("S01-4"));
        QCOMPARE(duplicateName("S01-2", taken), QStringLiteral("S01-4"));
        // The count starts above a numeric suffix already present: "A-9" gives "A-10" although
        // "A-2" is free. "S01-2" counts up from 3, skips the taken "S01-3" and gives "S01-4". An
        // empty name still gets "-2".
        QCOMPARE(duplicateName("A-9", taken), QStringLiteral("A-10"));
        QCOMPARE(duplicateName("", taken), QStringLiteral("-2"));
    }

    void editReplacesInPlaceAndRedrawsItsLoop() {
        ScriptedModalSeam seam;
        TForm1 window;
        define(window, "Steel01", "A");
        define(window, "Steel01", "B", {250.0});
        define(window, "ElasticPPMaterial", "C");
        // Only B and C are plotted, so B's loop is loop 0 and C's is loop 1.
        window.lst1->item(1)->setCheckState(Qt::Checked);
        window.lst1->item(2)->setCheckState(Qt::Checked);
        const std::vector<double> strains{0.0, 0.001, 0.004, -0.002, -0.005, 0.003};
        QByteArray text;
        for (double e : strains) {
            // Writing 17 significant digits lets the imported strains read back exactly, so the
            // fresh computation below can be compared with QCOMPARE.
            text += QByteArray::number(e, 'g', 17) + "\n";
        }
        importFile(window, seam, writeFile("edit.txt", text));
        window.btn3Click();
        QCOMPARE(window.loopCount(), 2);
        const std::vector<double> loopC = window.lastPlot().loops[1].stresses;
        const QColor colorB = window.cht1->plottable(0)->pen().color();
        const QColor colorC = window.cht1->plottable(1)->pen().color();
        // This opens the animation at step 2, hides C, sets a custom x range and clears the
        // modified flag. The edit must leave all four as they are.
        window.btn6Click();
        window.animationWindow()->trckbr2->setValue(2);
        window.cht1->plottable(1)->setVisible(false); // C hidden in the legend
        window.cht1Click();
        window.cht1->xAxis->setRange(-0.01, 0.01); // a view of the user's own
        window.setSessionModified(false);

        // The dialog of B's model, filled with B's values; a new name and yield stress.
        window.lst1->setCurrentRow(1);
        // Steel01's edit dialog is TForm3, titled with the list text, with OK and Cancel buttons.
        // It is filled with B's values: edt2 shows Fy 250, while edt3, edt4 and edt6 show
        // defaults.
        seam.onDialog = [](QDialog* dialog) {
            auto* d = qobject_cast<MaterialDialog*>(dialog);
            QVERIFY(d != nullptr);
            QCOMPARE(d->objectName(), QStringLiteral("TForm3"));
            QCOMPARE(d->windowTitle(), QStringLiteral("Edit B  (Steel01)"));
            QCOMPARE(d->btn1->text(), QStringLiteral("OK"));
            QCOMPARE(d->btn2->text(), QStringLiteral("Cancel"));
            QCOMPARE(d->edt1->text(), QStringLiteral("B"));
            QCOMPARE(field(d, "edt2")->text(), QStringLiteral("250"));
            QCOMPARE(field(d, "edt3")->text(), QStringLiteral("200000"));
            QCOMPARE(field(d, "edt4")->text(), QStringLiteral("0.01"));
            QCOMPARE(field(d, "edt6")->text(), QStringLiteral("55"));
            // The name is entered with spaces around it and the registry keeps "B2" trimmed.
            d->edt1->setText(" B2 ");
            field(d, "edt2")->setText("350");
            d->btn1->click();
            QVERIFY(!d->isVisible());
        };
        window.EditMaterial1Click();
        QCOMPARE(seam.texts("dialog"), QStringList{"TForm3"});
        QVERIFY(seam.texts("warning").isEmpty());

        // Same place, same checked state, both lists, the session changed.
        QCOMPARE(window.materialCount(), 3);
        QCOMPARE(QString::fromStdString(window.registeredMaterial(1).material->name), "B2");
        QCOMPARE(window.registeredMaterial(1).values.front(), 350.0);
        const QStringList shown{"A  (Steel01)", "B2  (Steel01)", "C  (ElasticPPMaterial)"};
        QCOMPARE(itemTexts(window.lst1), shown);
        QCOMPARE(itemTexts(window.materialManager()->lst1), shown);
        QCOMPARE(checkStates(window.lst1), (QStringList{"-", "x", "x"}));
        QVERIFY(window.isSessionModified());

        // Its loop computed again at once, under its new name, in its colour; C untouched; the
        // view, the hidden loop and the animation step as they were.
        QCOMPARE(window.loopCount(), 2);
        QCOMPARE(window.pointCount(), int(strains.size()));
        QCOMPARE(window.cht1->plottable(0)->name(), QStringLiteral("B2"));
        QCOMPARE(window.lastPlot().loops[0].name, std::string("B2"));
        // B's loop is recomputed with Fy 350 and must equal a fresh computation, and must differ
        // from the 250 one. C's loop keeps the same stresses.
        QCOMPARE(window.lastPlot().loops[0].stresses, stressesOf("Steel01", {350.0}, strains));
        QVERIFY(window.lastPlot().loops[0].stresses != stressesOf("Steel01", {250.0}, strains));
        QCOMPARE(window.lastPlot().loops[1].stresses, loopC);
        QCOMPARE(window.cht1->plottable(0)->pen().color(), colorB);
        QCOMPARE(window.cht1->plottable(1)->pen().color(), colorC);
        QVERIFY(!window.cht1->plottable(1)->visible());
        // Markers follow the loops, so plottable 3 is C's marker and plottable 2 is B's.
        QVERIFY(!window.cht1->plottable(3)->visible()); // C's start marker
        QCOMPARE(window.cht1->xAxis->range().lower, -0.01);
        QCOMPARE(window.cht1->xAxis->range().upper, 0.01);
        QCOMPARE(window.animationStep(), 2);
        // The slider maximum is 6 − 1 = 5 for the six-step history.
        QCOMPARE(window.animationWindow()->trckbr2->maximum(), int(strains.size()) - 1);
        auto* markerB = qobject_cast<QCPGraph*>(window.cht1->plottable(2));
        QVERIFY(markerB != nullptr);
        // B's marker sits at step 2: the strain 0.004 and B's new stress there.
        QCOMPARE(markerB->data()->at(0)->key, strains[2]);
        QCOMPARE(markerB->data()->at(0)->value, window.lastPlot().loops[0].stresses[2]);
        seam.saveAnswers.push_back(dir.filePath("edited.csv"));
        window.btn4Click();
        QVERIFY(readAll(dir.filePath("edited.csv")).startsWith("Disp.,B2,C,\r\n"));
        // The eight ticks are more than the six steps, and they run against the edited plot.
        for (int i = 0; i < 8; ++i) {
            window.animationWindow()->tmrModetmr1Timer();
        }

        // Another material's name is refused; its own name is kept; a refused value changes
        // nothing; Cancel changes nothing.
        const UniaxialMaterial* before = window.registeredMaterial(1).material.get();
        // The first OK tries A's name and is refused. The second tries E = 0 and is refused. The
        // dialog stays open for both, and Cancel closes it without changing anything.
        seam.shown.clear();
        bool stayedOpen = false;
        seam.onDialog = [&](QDialog* dialog) {
            auto* d = static_cast<MaterialDialog*>(dialog);
            d->edt1->setText("A");
            d->btn1->click();
            d->edt1->setText("B2");
            field(d, "edt3")->setText("0");
            d->btn1->click();
            stayedOpen = d->isVisible();
            d->btn2->click();
        };
        window.EditMaterial1Click();
        QVERIFY(stayedOpen);
        QCOMPARE(seam.texts("warning").size(), 2);
        QCOMPARE(seam.texts("warning").front(), QStringLiteral("Duplicate Material Name!"));
        QVERIFY(seam.texts("warning").back().startsWith("E = 0 is refused"));
        // The registry still holds the same object, so nothing was replaced.
        QCOMPARE(window.registeredMaterial(1).material.get(), before);
        QCOMPARE(itemTexts(window.lst1), shown);

        // Keeping its own name counts as no duplicate.
        seam.onDialog = [](QDialog* dialog) {
            auto* d = static_cast<MaterialDialog*>(dialog);
            field(d, "edt4")->setText("0.02");
            d->btn1->click(); // its own name: accepted
        };
        window.EditMaterial1Click();
        QCOMPARE(window.registeredMaterial(1).values[2], 0.02);
        QCOMPARE(QString::fromStdString(window.registeredMaterial(1).material->name), "B2");
        // edt4's value lands in values[2], and the loop is recomputed with all three values.
        QCOMPARE(window.lastPlot().loops[0].stresses,
                 stressesOf("Steel01", {350.0, 200000.0, 0.02}, strains));
    }

    // Opened and confirmed unchanged, the dialog gives back exactly the values it was filled
    // with, in the user's decimal separator.
    void editUnchangedKeepsEveryValueExactly() {
        const QByteArray locale = qgetenv("LC_ALL");
        // The scope guard puts the locale back even when QSKIP or a failed check leaves early.
        const auto restore = qScopeGuard([&] { qputenv("LC_ALL", locale); });
        for (const char* name : {"C", "de_DE.UTF-8"}) {
            qputenv("LC_ALL", name);
            const char separator = systemDecimalSeparator();
            // If the comma locale is missing, QSKIP ends the whole test after the "C" pass has
            // already run.
            if (std::string(name) != "C" && separator != ',') {
                QSKIP("no locale with a decimal comma installed");
            }
            ScriptedModalSeam seam;
            TForm1 window;
            // The values include 0.1 + 0.2 and 1/3, which need 17 digits, and 0.0.
            const std::vector<double> values{0.1 + 0.2, 1.0 / 3.0, 0.015, 1e-7, 55.5, 0.0, 12.25};
            define(window, "Steel01", "S01", values);
            QString shownFy;
            seam.onDialog = [&](QDialog* dialog) {
                shownFy = field(dialog, "edt2")->text();
                dialog->findChild<QPushButton*>("btn1")->click();
            };
            window.lst1->setCurrentRow(0);
            window.EditMaterial1Click();
            QCOMPARE(seam.texts("dialog"), QStringList{"TForm3"});
            QString expected = QStringLiteral("0.30000000000000004");
            expected.replace('.', QLatin1Char(separator));
            QCOMPARE(shownFy, expected);
            QVERIFY(seam.texts("error").isEmpty());
            const ParameterValues& back = window.registeredMaterial(0).values;
            QCOMPARE(back.size(), values.size());
            // Opening and confirming the dialog unchanged must give back every value bit for bit,
            // with either separator.
            QVERIFY(std::memcmp(back.data(), values.data(), values.size() * sizeof(double)) == 0);
        }
    }

    void editingAnUnplottedMaterialLeavesTheChart() {
        ScriptedModalSeam seam;
        TForm1 window;
        define(window, "Steel01", "A");
        define(window, "Steel01", "B");
        // Only A is checked, so B is never plotted.
        window.lst1->item(0)->setCheckState(Qt::Checked);
        importFile(window, seam, writeFile("u.txt", "0.001\n0.002\n"));
        window.btn3Click();
        const auto plotted = window.lastPlot().loops.front().stresses;
        window.lst1->setCurrentRow(1);
        seam.onDialog = [](QDialog* dialog) {
            field(dialog, "edt2")->setText("400");
            dialog->findChild<QPushButton*>("btn1")->click();
        };
        // B's values change, but the chart keeps A's loop unchanged.
        window.EditMaterial1Click();
        QCOMPARE(window.registeredMaterial(1).values.front(), 400.0);
        QCOMPARE(window.loopCount(), 1);
        QCOMPARE(window.lastPlot().loops.front().stresses, plotted);
        QCOMPARE(window.cht1->plottable(0)->name(), QStringLiteral("A"));
    }

    void duplicateOpensTheDialogFilledAndNamedNext() {
        ScriptedModalSeam seam;
        TForm1 window;
        // Fy 320 and E 190000 must be copied into the duplicate's dialog.
        define(window, "Steel01", "S01", {320.0, 190000.0});
        window.lst1->setCurrentRow(0);
        seam.onDialog = [](QDialog* dialog) {
            auto* d = static_cast<MaterialDialog*>(dialog);
            QCOMPARE(d->windowTitle(), QStringLiteral("Define Steel01 Material"));
            QCOMPARE(d->btn1->text(), QStringLiteral("Add"));
            QCOMPARE(d->edt1->text(), QStringLiteral("S01-2"));
            QCOMPARE(field(d, "edt2")->text(), QStringLiteral("320"));
            QCOMPARE(field(d, "edt3")->text(), QStringLiteral("190000"));
            // Add registers S01-2 and leaves the dialog open. A second Add with the same name is
            // refused with a warning, and Cancel then closes the dialog.
            d->btn1->click();
            d->btn1->click(); // the same name again: a duplicate
            QVERIFY(d->isVisible());
            d->btn2->click();
        };
        window.DuplicateMaterial1Click();
        QCOMPARE(seam.texts("warning"), QStringList{"Duplicate Material Name!"});
        QCOMPARE(itemTexts(window.lst1), (QStringList{"S01  (Steel01)", "S01-2  (Steel01)"}));
        QCOMPARE(itemTexts(window.materialManager()->lst1), itemTexts(window.lst1));
        QCOMPARE(window.registeredMaterial(1).values, window.registeredMaterial(0).values);
        // The duplicate has the same values but is a separate material object.
        QVERIFY(window.registeredMaterial(1).material.get() !=
                window.registeredMaterial(0).material.get());

        // From the manager, and from a duplicate: the next free number each time.
        QStringList names;
        // Each dialog adds under its proposed name, and Cancel then closes it. Duplicating S01
        // skips the taken S01-2, and duplicating S01-2 counts up past S01-3.
        seam.onDialog = [&](QDialog* dialog) {
            auto* d = static_cast<MaterialDialog*>(dialog);
            names << d->edt1->text();
            d->btn1->click();
            d->btn2->click();
        };
        TForm2* manager = window.materialManager();
        manager->lst1->setCurrentRow(0);
        manager->btnDuplicate->click();
        manager->lst1->setCurrentRow(1);
        manager->btnDuplicate->click();
        QCOMPARE(names, (QStringList{"S01-3", "S01-4"}));
        QCOMPARE(itemTexts(manager->lst1), (QStringList{"S01  (Steel01)", "S01-2  (Steel01)",
                                                        "S01-3  (Steel01)", "S01-4  (Steel01)"}));
        QCOMPARE(itemTexts(window.lst1), itemTexts(manager->lst1));
    }

    void removeAsksThenTakesOneMaterialEverywhere() {
        ScriptedModalSeam seam;
        TForm1 window;
        define(window, "Steel01", "A");
        define(window, "Steel01", "B", {250.0});
        define(window, "ElasticPPMaterial", "C");
        define(window, "Steel02", "D");
        // A, B and C are plotted and D is not.
        for (int i = 0; i < 3; ++i) {
            window.lst1->item(i)->setCheckState(Qt::Checked);
        }
        importFile(window, seam, writeFile("r.txt", "0\n0.002\n0.004\n-0.003\n0.001\n"));
        window.btn3Click();
        QCOMPARE(window.loopCount(), 3);
        const QColor colorA = window.cht1->plottable(0)->pen().color();
        const QColor colorC = window.cht1->plottable(2)->pen().color();
        const std::vector<double> loopC = window.lastPlot().loops[2].stresses;
        // The animation is left running at step 4 while a loop is removed.
        window.btn6Click();
        TForm17* animation = window.animationWindow();
        animation->trckbr2->setValue(4);
        animation->btn3Click(); // running

        // No: nothing goes.
        window.lst1->setCurrentRow(1);
        // The question uses the list text, and answering No leaves all four materials and three
        // loops.
        seam.questionAnswers.push_back(false);
        window.RemoveMaterial1Click();
        QCOMPARE(seam.texts("question"), QStringList{"Remove the material B  (Steel01)?"});
        QCOMPARE(window.materialCount(), 4);
        QCOMPARE(window.loopCount(), 3);

        // Yes: out of the registry, both lists, the chart and the export.
        seam.shown.clear();
        seam.questionAnswers.push_back(true);
        window.RemoveMaterial1Click();
        QCOMPARE(window.materialCount(), 3);
        const QStringList shown{"A  (Steel01)", "C  (ElasticPPMaterial)", "D  (Steel02)"};
        QCOMPARE(itemTexts(window.lst1), shown);
        QCOMPARE(itemTexts(window.materialManager()->lst1), shown);
        // The remaining materials keep their checks: A and C checked, D not.
        QCOMPARE(checkStates(window.lst1), (QStringList{"x", "x", "-"}));
        QCOMPARE(window.loopCount(), 2);
        // The two remaining loops and their two markers keep their colours. C's stresses are not
        // recomputed.
        QCOMPARE(window.cht1->plottableCount(), 4);
        QCOMPARE(window.cht1->plottable(0)->name(), QStringLiteral("A"));
        QCOMPARE(window.cht1->plottable(1)->name(), QStringLiteral("C"));
        QCOMPARE(window.cht1->plottable(0)->pen().color(), colorA);
        QCOMPARE(window.cht1->plottable(1)->pen().color(), colorC);
        QCOMPARE(window.lastPlot().loops[1].stresses, loopC);
        QCOMPARE(window.cht1->legend->itemCount(), 2);
        seam.saveAnswers.push_back(dir.filePath("removed.csv"));
        window.btn4Click();
        QVERIFY(readAll(dir.filePath("removed.csv")).startsWith("Disp.,A,C,\r\n"));
        // The seven ticks, more than the history's five steps, run against the shrunk plot.
        for (int i = 0; i < 7; ++i) {
            animation->tmrModetmr1Timer();
        }

        // An unplotted material goes without touching the chart; the Delete key asks too.
        window.lst1->setCurrentRow(2);
        // actRemoveMaterial is the action behind the Delete shortcut checked below. It asks the
        // same question as RemoveMaterial1Click.
        window.lst1->setFocus();
        seam.shown.clear();
        seam.questionAnswers.push_back(true);
        window.actRemoveMaterial->trigger();
        QCOMPARE(seam.texts("question"), QStringList{"Remove the material D  (Steel02)?"});
        QCOMPARE(window.materialCount(), 2);
        QCOMPARE(window.loopCount(), 2);
        QCOMPARE(window.actRemoveMaterial->shortcut(), QKeySequence(QKeySequence::Delete));

        // The last plotted loops gone: an empty chart that nothing reaches.
        for (int i = 0; i < 2; ++i) {
            // Row 0 is removed twice, first A and then C, which empties the registry and the plot.
            window.lst1->setCurrentRow(0);
            seam.questionAnswers.push_back(true);
            window.RemoveMaterial1Click();
        }
        QCOMPARE(window.materialCount(), 0);
        QCOMPARE(window.loopCount(), 0);
        QCOMPARE(window.pointCount(), 0);
        QCOMPARE(window.cht1->plottableCount(), 0);
        // The timer, copying and export all run with no loops. The CSV then holds only
        // "Disp.,\r\n".
        for (int i = 0; i < 7; ++i) {
            animation->tmrModetmr1Timer();
        }
        window.CopyLoops1Click();
        seam.saveAnswers.push_back(dir.filePath("none.csv"));
        window.btn4Click();
        QCOMPARE(readAll(dir.filePath("none.csv")), QByteArray("Disp.,\r\n"));
        QCOMPARE(window.materialManager()->lst1->count(), 0);
        // Nothing selected: nothing to remove, nothing asked.
        seam.shown.clear();
        // With no current row no question is shown.
        window.RemoveMaterial1Click();
        QVERIFY(seam.shown.empty());
    }

    void managerButtonsAndDoubleClicksReachTheSameDialogs() {
        ScriptedModalSeam seam;
        TForm1 window;
        TForm2* manager = window.materialManager();
        manager->show();
        // This waits until the manager is exposed on screen.
        QVERIFY(QTest::qWaitForWindowExposed(manager));
        define(window, "Concrete02", "C02");
        define(window, "ElasticPPMaterial", "EPP");
        manager->lst1->setCurrentRow(0);
        seam.onDialog = [](QDialog* dialog) {
            static_cast<MaterialDialog*>(dialog)->edt1->setText("C02b");
            dialog->findChild<QPushButton*>("btn1")->click();
        };
        manager->btnEdit->click();
        QCOMPARE(itemTexts(manager->lst1),
                 (QStringList{"C02b  (Concrete02)", "EPP  (ElasticPPMaterial)"}));
        QCOMPARE(itemTexts(window.lst1), itemTexts(manager->lst1));
        // After the edit the selection stays on the edited row, and the details show Concrete02's
        // first parameter, fpc.
        QCOMPARE(manager->lst1->currentRow(), 0);
        QCOMPARE(treeRow(manager->treDetails, 0).front(), QStringLiteral("fpc"));

        // Double-clicks on either list open the edit dialog of that entry.
        seam.shown.clear();
        seam.onDialog = [](QDialog* dialog) { dialog->findChild<QPushButton*>("btn2")->click(); };
        manager->lst1->setCurrentRow(0);
        // A double-click moves the current row to the clicked item and opens that item's dialog.
        // EPP opens TForm15 and C02b opens TForm10, each cancelled with btn2.
        emit manager->lst1->itemDoubleClicked(manager->lst1->item(1));
        QCOMPARE(manager->lst1->currentRow(), 1);
        window.lst1->setCurrentRow(1);
        emit window.lst1->itemDoubleClicked(window.lst1->item(0));
        QCOMPARE(window.lst1->currentRow(), 0);
        QCOMPARE(seam.texts("dialog"), (QStringList{"TForm15", "TForm10"}));

        seam.questionAnswers.push_back(true);
        manager->lst1->setCurrentRow(1);
        // The manager's Remove asks like the window's, and both lists lose the entry.
        manager->btnRemove->click();
        QCOMPARE(itemTexts(manager->lst1), QStringList{"C02b  (Concrete02)"});
        QCOMPARE(itemTexts(window.lst1), QStringList{"C02b  (Concrete02)"});

        // The check list's popup offers the same three after its own two.
        QStringList popup;
        for (QAction* action : window.pm1->actions()) {
            popup << action->text();
        }
        QCOMPARE(popup, (QStringList{"Select All", "Invert Selection", "", "Edit…", "Duplicate…",
                                     "Remove", "", "Calibrate…"}));
        // Calibrate stays disabled without a test record.
        QVERIFY(!window.actCalibrate->isEnabled());
    }

    void closingAsksOnlyAboutUnsavedChanges() {
        ScriptedModalSeam seam;
        {
            // An unchanged window closes without asking and is destroyed at the end of the block.
            TForm1 window;
            window.show();
            QVERIFY(!window.isSessionModified());
            QVERIFY(window.close());
            QVERIFY(seam.texts("askToSave").isEmpty());
        }
        TForm1 window;
        window.show();
        define(window, "Steel01", "S01");
        QVERIFY(window.isSessionModified());
        QVERIFY(window.isWindowModified());

        // Cancel refuses the close and leaves the window visible.
        seam.saveChoices.push_back(ModalSeam::SaveChoice::Cancel);
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        QCOMPARE(seam.texts("askToSave").size(), 1);

        // Save without a file yet: Save As; cancelled there, the window stays.
        seam.saveChoices.push_back(ModalSeam::SaveChoice::Save);
        // No save answer is queued, so Save As gives no file and the close is refused. It proposes
        // "Session.looplab" with the session filter.
        QVERIFY(!window.close());
        QCOMPARE(seam.texts("save"), QStringList{"Session.looplab"});
        QCOMPARE(seam.lastSaveFilter, QStringLiteral("LoopLab session (*.looplab)"));

        // Save, the file chosen: written, then closed.
        const QString path = dir.filePath("closing");
        // The ".looplab" extension is added to the chosen path. The file reads back with one
        // material, and the flag is cleared.
        seam.saveChoices.push_back(ModalSeam::SaveChoice::Save);
        seam.saveAnswers.push_back(path);
        QVERIFY(window.close());
        QVERIFY(!window.isVisible());
        const SessionReadResult written = readSessionFile((path + ".looplab").toStdString());
        QVERIFY2(written.ok(), written.error.c_str());
        QCOMPARE(written.session.materials.size(), std::size_t(1));
        QVERIFY(!window.isSessionModified());

        // Discard closes without writing.
        TForm1 other;
        other.show();
        define(other, "Steel01", "X");
        // The fourth question closes the other window with Discard, after Cancel, the failed Save
        // and the successful Save.
        seam.saveChoices.push_back(ModalSeam::SaveChoice::Discard);
        QVERIFY(other.close());
        QCOMPARE(seam.texts("askToSave").size(), 4);
    }

    void uncheckedChangesAndViewChangesCount() {
        ScriptedModalSeam seam;
        TForm1 window;
        define(window, "Steel01", "S01");
        // The flag is cleared before each step so each check sees only that step's change.
        window.setSessionModified(false);
        window.lst1->item(0)->setCheckState(Qt::Checked);
        QVERIFY(window.isSessionModified());
        window.setSessionModified(false);
        window.MenuItem1Click();
        QVERIFY(window.isSessionModified());
        window.setSessionModified(false);
        window.MenuItem1Click(); // already inverted: nothing changed
        QVERIFY(!window.isSessionModified());
        // Importing a history counts as a change.
        importFile(window, seam, writeFile("m.txt", "0.001\n"));
        QVERIFY(window.isSessionModified());
    }
};

LOOPLAB_UI_TEST(WorkbenchTest);
#include "test_Workbench.moc"
