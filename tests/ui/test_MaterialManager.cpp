// The material manager: category and type lists, which dialog Add Material opens, Clear All
// and Close.

#include "FakeRegistryHost.h"
#include "ScriptedModalSeam.h"
#include "UiTest.h"

#include "ui/MaterialDialog.h"
#include "ui/MaterialManager.h"
#include "ui/MaterialRegistryHost.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <vector>

namespace {

using namespace looplab;
using looplab::test::FakeRegistryHost;
using looplab::test::ScriptedModalSeam;

// Collects the combo box's entries in index order, so a whole list is checked with one QCOMPARE
// against a literal QStringList; an empty box gives an empty list.
QStringList itemsOf(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) {
        items << box->itemText(i);
    }
    return items;
}

// Collects the list widget's rows in display order, the same way as for a combo box; item(i) is
// only asked for indices below count(), so it always exists.
QStringList itemsOf(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        items << list->item(i)->text();
    }
    return items;
}

// Expected type names for category 0, in order: a name's position here is the type index that
// addMaterial and modelFor take, so its order must match the classes and forms tables of the
// dispatch test row by row.
const QStringList steelTypes = {"Steel01 Material",
                                "Steel02 Material",
                                "Steel4 Material",
                                "Hysteretic Material",
                                "RambergOsgoodSteel Material",
                                "SteelMPF Material"};
// Expected types for category 1, compared exactly and in order; index 5 opens TForm14 and maps to
// class ConcreteD.
const QStringList concreteTypes = {"Concrete01 Material", "Concrete02 Material",
                                   "Concrete04 Material", "Concrete06 Material",
                                   "Concrete07 Material", "ConcreteD"};
// The third category has only two types, which is why the dispatch tables end that row with
// nullptr after index 1 and modelFor(2, 2) is expected to be empty.
const QStringList standardTypes = {"Elastic-Perfectly Plastic Material",
                                   "Elastic-Perfectly Plastic Gap Material"};

} // namespace

// Each test slot gets a new seam, fake host and manager from init(), so list rows, registry
// entries and queued answers never carry from one test into the next.
class MaterialManagerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedModalSeam> seam;
    // Fake host whose registry, checkList and clearCalls the tests read back to see what the
    // manager passed on.
    std::unique_ptr<FakeRegistryHost> host;
    // The manager under test: cbb2 picks the category, cbb1 the type, btn1 is Clear All, btn2 Add
    // Material and btn3 Close, as the button and label texts checked below confirm.
    std::unique_ptr<TForm2> manager;

    // Opens the dialog of (category, type) through Add Material and runs `whileOpen` in it.
    void addMaterial(int category, int type,
                     const std::function<void(MaterialDialog*)>& whileOpen) {
        // The category is set first because changing it refills cbb1 and resets it to index 0,
        // which would undo a type chosen earlier.
        manager->cbb2->setCurrentIndex(category);
        manager->cbb1->setCurrentIndex(type);
        // The callback captures whileOpen by reference; that is only sound because onDialog is
        // cleared again before addMaterial returns. A failing QVERIFY here only returns from the
        // callback.
        seam->onDialog = [&](QDialog* dialog) {
            auto* materialDialog = qobject_cast<MaterialDialog*>(dialog);
            QVERIFY(materialDialog != nullptr);
            whileOpen(materialDialog);
        };
        // The click runs the dialog through the seam, so whileOpen has run and the dialog is
        // finished by the time the click returns.
        QTest::mouseClick(manager->btn2, Qt::LeftButton);
        // Cleared so a later dialog, for example one opened by a different test step, cannot reach
        // the now dangling captured reference.
        seam->onDialog = nullptr;
    }

  private slots:
    // Runs before every test slot; the manager is built on the fake host and shown so that
    // visibility and geometry checks work.
    void init() {
        seam = std::make_unique<ScriptedModalSeam>();
        host = std::make_unique<FakeRegistryHost>();
        manager = std::make_unique<TForm2>(host.get());
        manager->show();
    }
    // Torn down in reverse order of creation: the manager holds the raw host pointer, so it goes
    // before the host.
    void cleanup() {
        manager.reset();
        host.reset();
        seam.reset();
    }

    void startsWithTheSteelTypes() {
        QCOMPARE(manager->objectName(), QString("TForm2"));
        // The list and the model choice in their 271-pixel column, the details to the right.
        QCOMPARE(manager->size(), QSize(555, 393));
        QVERIFY(manager->lst1->mapTo(manager.get(), QPoint()).x() + manager->lst1->width() <= 271);
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(manager->minimumSize(), manager->maximumSize());
        QVERIFY(manager->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(manager->lbl1->text(), QString("Material List"));
        QCOMPARE(manager->lbl3->text(), QString("Material Class"));
        QCOMPARE(manager->lbl2->text(), QString("Material Type"));
        QCOMPARE(manager->btn1->text(), QString("Clear All"));
        QCOMPARE(manager->btn2->text(), QString("Add Material"));
        QCOMPARE(manager->btn3->text(), QString("Close"));
        // Every control must be reachable by its object name, since other code and tests look them
        // up that way.
        for (const char* name :
             {"lbl1", "lst1", "btn1", "lbl3", "cbb2", "lbl2", "cbb1", "btn2", "btn3"}) {
            QVERIFY2(manager->findChild<QWidget*>(name) != nullptr, name);
        }
        QCOMPARE(itemsOf(manager->cbb2),
                 (QStringList{"Steel & Reinforcing-Steel Materials", "Concrete Materials",
                              "Standard Uniaxial Materials"}));
        QCOMPARE(manager->cbb2->currentIndex(), 0);
        QCOMPARE(itemsOf(manager->cbb1), steelTypes);
        QCOMPARE(manager->cbb1->currentIndex(), 0);
        QCOMPARE(manager->lst1->count(), 0);
    }

    // The type index is moved off 0 before each category change, which proves the change resets it
    // instead of keeping the old index.
    void categoryChoosesTheTypeList() {
        manager->cbb1->setCurrentIndex(3);
        manager->cbb2->setCurrentIndex(1);
        QCOMPARE(itemsOf(manager->cbb1), concreteTypes);
        QCOMPARE(manager->cbb1->currentIndex(), 0);
        manager->cbb1->setCurrentIndex(5);
        manager->cbb2->setCurrentIndex(2);
        QCOMPARE(itemsOf(manager->cbb1), standardTypes);
        QCOMPARE(manager->cbb1->currentIndex(), 0);
        manager->cbb2->setCurrentIndex(0);
        QCOMPARE(itemsOf(manager->cbb1), steelTypes);
        QCOMPARE(manager->cbb1->currentIndex(), 0);
    }

    void addMaterialOpensTheDialogOfTheType_data() {
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("className");
        // Expected form per (category, type); nullptr marks types the third category lacks, and
        // the inner loop stops at the first one, giving 6 + 6 + 2 = 14 rows named like "1/3".
        const char* forms[3][6] = {
            {"TForm3", "TForm4", "TForm5", "TForm6", "TForm7", "TForm8"},
            {"TForm9", "TForm10", "TForm11", "TForm12", "TForm13", "TForm14"},
            {"TForm15", "TForm16", nullptr, nullptr, nullptr, nullptr}};
        // Expected class name shown in brackets in the list, laid out cell for cell like the forms
        // table.
        const char* classes[3][6] = {
            {"Steel01", "Steel02", "Steel4", "HystereticMaterial", "RambergOsgoodSteel",
             "SteelMPF"},
            {"Concrete01", "Concrete02", "Concrete04", "Concrete06", "Concrete07", "ConcreteD"},
            {"ElasticPPMaterial", "EPPGapMaterial", nullptr, nullptr, nullptr, nullptr}};
        for (int c = 0; c < 3; ++c) {
            for (int t = 0; t < 6 && forms[c][t] != nullptr; ++t) {
                QTest::addRow("%d/%d", c, t)
                    << c << t << QString(forms[c][t]) << QString(classes[c][t]);
            }
        }
    }
    void addMaterialOpensTheDialogOfTheType() {
        QFETCH(int, category);
        QFETCH(int, type);
        QFETCH(QString, form);
        QFETCH(QString, className);
        // A QPointer turns null when the dialog is deleted, which lets the test see that closing
        // the dialog also destroys it.
        QPointer<MaterialDialog> opened;
        QString defaultName;
        addMaterial(category, type, [&](MaterialDialog* dialog) {
            opened = dialog;
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->parent(), manager.get());
            // The default name is read before anything is clicked, because the list row and check
            // list entry are built from it.
            defaultName = dialog->edt1->text();
            // btn1 adds the material under its current name and btn2 closes the dialog; after both
            // the dialog must be hidden.
            QTest::mouseClick(dialog->btn1, Qt::LeftButton);
            QTest::mouseClick(dialog->btn2, Qt::LeftButton);
            QVERIFY(!dialog->isVisible());
        });
        // The seam logs each shown dialog under the kind "dialog" by its form name, so exactly one
        // form, for example TForm9 for row 1/0, must have opened.
        QCOMPARE(seam->texts("dialog"), QStringList{form});
        QVERIFY(opened.isNull()); // destroyed once closed
        // The list names each material with its type; the check list is given the bare name.
        QCOMPARE(itemsOf(manager->lst1), QStringList{defaultName + "  (" + className + ")"});
        QCOMPARE(host->checkList, QStringList{defaultName});
        QCOMPARE(host->registry.size(), std::size_t(1));
        QCOMPARE(seam->texts("warning"), QStringList());
        QCOMPARE(seam->texts("error"), QStringList());
    }

    void dispatchTable() {
        // modelFor maps (category, type) to the class name with no widget involved; a type outside
        // its category gives an empty view.
        QCOMPARE(TForm2::modelFor(0, 5), std::string_view("SteelMPF"));
        QCOMPARE(TForm2::modelFor(1, 5), std::string_view("ConcreteD"));
        QCOMPARE(TForm2::modelFor(2, 1), std::string_view("EPPGapMaterial"));
        // Categories past the second count as the third.
        QCOMPARE(TForm2::modelFor(7, 0), std::string_view("ElasticPPMaterial"));
        // Type 6 is one past the six steel types, type 2 is past the two standard types, and -1 is
        // the index of an empty selection.
        QVERIFY(TForm2::modelFor(0, 6).empty());
        QVERIFY(TForm2::modelFor(2, 2).empty());
        QVERIFY(TForm2::modelFor(1, -1).empty());
    }

    void noTypeSelectedOpensNothing() {
        // Index -1 leaves no type selected, so Add Material must show nothing at all, not even a
        // warning.
        manager->cbb1->setCurrentIndex(-1);
        QTest::mouseClick(manager->btn2, Qt::LeftButton);
        QVERIFY(seam->shown.empty());
    }

    // Nothing typed survives a dialog: the next one starts from the defaults again.
    void everyDialogStartsFromTheDefaults() {
        // The edits are made without clicking btn1, so nothing is added and the registry stays
        // empty.
        addMaterial(0, 0, [](MaterialDialog* dialog) {
            dialog->edt1->setText("mine");
            dialog->findChild<QLineEdit*>("edt2")->setText("123");
        });
        addMaterial(0, 0, [](MaterialDialog* dialog) {
            // The second dialog of the same type shows the Steel01 defaults, S01 and 300, again
            // and not the values typed into the first one.
            QCOMPARE(dialog->edt1->text(), QString("S01"));
            QCOMPARE(dialog->findChild<QLineEdit*>("edt2")->text(), QString("300"));
        });
        QVERIFY(host->registry.empty());
    }

    void namesAreCaseSensitiveAcrossDialogs() {
        // The first dialog adds S01, then s01 under the same dialog; both are accepted because
        // names differ by case.
        addMaterial(0, 0, [](MaterialDialog* dialog) {
            QTest::mouseClick(dialog->btn1, Qt::LeftButton);
            dialog->edt1->setText("s01");
            QTest::mouseClick(dialog->btn1, Qt::LeftButton);
        });
        // A Steel02 dialog trying S01 is refused with a duplicate warning, so the check uses names
        // from earlier dialogs, whatever their type, and the list keeps only the two Steel01 rows.
        addMaterial(0, 1, [](MaterialDialog* dialog) {
            dialog->edt1->setText("S01");
            QTest::mouseClick(dialog->btn1, Qt::LeftButton);
        });
        QCOMPARE(itemsOf(manager->lst1), (QStringList{"S01  (Steel01)", "s01  (Steel01)"}));
        QCOMPARE(host->checkList, (QStringList{"S01", "s01"}));
        QCOMPARE(seam->texts("warning"), QStringList{"Duplicate Material Name!"});
    }

    void clearAllAsksThenEmptiesEverything() {
        // Adds S01 as Steel01 and C01 as Concrete01 with their default names, giving two materials
        // for Clear All to remove.
        addMaterial(
            0, 0, [](MaterialDialog* dialog) { QTest::mouseClick(dialog->btn1, Qt::LeftButton); });
        addMaterial(
            1, 0, [](MaterialDialog* dialog) { QTest::mouseClick(dialog->btn1, Qt::LeftButton); });
        QCOMPARE(itemsOf(manager->lst1), (QStringList{"S01  (Steel01)", "C01  (Concrete01)"}));
        // No: nothing goes.
        seam->shown.clear();
        // The queued answer is consumed by the next question; false stands for No.
        seam->questionAnswers.push_back(false);
        QTest::mouseClick(manager->btn1, Qt::LeftButton);
        // The question names the count, here 2, from the materials in the list.
        QCOMPARE(seam->texts("question"), QStringList{"Remove all 2 materials?"});
        QCOMPARE(manager->lst1->count(), 2);
        QCOMPARE(host->clearCalls, 0);
        QCOMPARE(host->registry.size(), std::size_t(2));
        // Yes: everything goes, and nothing else is said.
        seam->shown.clear();
        seam->questionAnswers.push_back(true);
        QTest::mouseClick(manager->btn1, Qt::LeftButton);
        QCOMPARE(manager->lst1->count(), 0);
        QCOMPARE(host->clearCalls, 1);
        QVERIFY(host->registry.empty());
        QVERIFY(host->checkList.isEmpty());
        // The question is the only message shown; no confirmation follows the removal.
        QCOMPARE(seam->shown.size(), std::size_t(1));
        QCOMPARE(seam->texts("question"), QStringList{"Remove all 2 materials?"});
        // The same names can be defined again afterwards.
        addMaterial(
            0, 0, [](MaterialDialog* dialog) { QTest::mouseClick(dialog->btn1, Qt::LeftButton); });
        // S01 is accepted again without a duplicate warning, so clearing also emptied the names
        // the duplicate check uses.
        QCOMPARE(itemsOf(manager->lst1), QStringList{"S01  (Steel01)"});
        QVERIFY(seam->texts("warning").isEmpty());
    }

    void clearAllWithNothingDefined() {
        // With nothing in the list, Clear All asks nothing and changes nothing.
        QTest::mouseClick(manager->btn1, Qt::LeftButton);
        QCOMPARE(manager->lst1->count(), 0);
        QVERIFY(host->registry.empty());
        QVERIFY(seam->shown.empty());
    }

    void closeHidesAndKeepsTheState() {
        addMaterial(
            1, 2, [](MaterialDialog* dialog) { QTest::mouseClick(dialog->btn1, Qt::LeftButton); });
        // The type is moved after adding, so the index kept across Close differs from the one used
        // for the material.
        manager->cbb1->setCurrentIndex(4);
        // Close only hides the window; showing it again must bring back the list and both
        // selections as they were.
        QTest::mouseClick(manager->btn3, Qt::LeftButton);
        QVERIFY(!manager->isVisible());
        manager->show();
        QCOMPARE(itemsOf(manager->lst1), QStringList{"C04  (Concrete04)"});
        QCOMPARE(manager->cbb2->currentIndex(), 1);
        QCOMPARE(manager->cbb1->currentIndex(), 4);
    }

    void layoutIsReadable() {
        std::vector<QWidget*> controls;
        for (QLabel* label : manager->findChildren<QLabel*>()) {
            // Each label must be at least as wide as its size hint, so no text is cut off.
            QVERIFY(label->width() >= label->sizeHint().width());
            controls.push_back(label);
        }
        for (QComboBox* box : manager->findChildren<QComboBox*>()) {
            // The longest entry of each list shows in full.
            for (const QString& text : itemsOf(box)) {
                // Each entry's text width plus a 24-pixel margin must fit in the box; the failing
                // text is named in the message.
                QVERIFY2(box->width() >= box->fontMetrics().horizontalAdvance(text) + 24,
                         qPrintable(text));
            }
            controls.push_back(box);
        }
        for (QPushButton* button : manager->findChildren<QPushButton*>()) {
            // A button narrower than its size hint reports its name and both widths.
            QVERIFY2(button->width() >= button->sizeHint().width(),
                     qPrintable(button->objectName() + ": " + QString::number(button->width()) +
                                " < " + QString::number(button->sizeHint().width())));
            controls.push_back(button);
        }
        controls.push_back(manager->lst1);
        // The list gets a minimum height of 120 pixels so that several rows show.
        QVERIFY(manager->lst1->height() >= 120);
        // Each control must lie inside the window, and each pair is tested once for overlap (j
        // starts after i); the message names both controls.
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const QRect a(controls[i]->mapTo(manager.get(), QPoint()), controls[i]->size());
            QVERIFY(manager->rect().contains(a));
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                const QRect b(controls[j]->mapTo(manager.get(), QPoint()), controls[j]->size());
                QVERIFY2(!a.intersects(b),
                         qPrintable(controls[i]->objectName() + " / " + controls[j]->objectName()));
            }
        }
        // A snapshot is taken only when LOOPLAB_UI_SNAPSHOTS names a folder: the third category is
        // chosen, two sample rows are put straight into the list, and the window is saved as
        // TForm2.png.
        const QByteArray folder = qgetenv("LOOPLAB_UI_SNAPSHOTS");
        if (!folder.isEmpty()) {
            manager->cbb2->setCurrentIndex(2);
            manager->lst1->addItems({"S01", "C01"});
            QDir().mkpath(QString::fromLocal8Bit(folder));
            QVERIFY(manager->grab().save(QString::fromLocal8Bit(folder) + "/TForm2.png"));
        }
    }
};

LOOPLAB_UI_TEST(MaterialManagerTest);

#include "test_MaterialManager.moc"
