#pragma once

// What the main-window tests of the workbench share: defining a material as its dialog does,
// writing a file (into a test's scratch folder), importing it through the window.

#include "ScriptedModalSeam.h"

#include "materials/Catalogue.h"
#include "materials/MaterialBuilder.h"
#include "ui/MaterialManager.h"
#include "ui/Unit1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace looplab::test {

// Registers a material from its catalogue entry and values (defaults for the rest), with its
// unchecked check-list entry, as a definition dialog's Add does; the manager's list follows.
inline void define(TForm1& window, const char* className, const char* name,
                   const std::vector<double>& values = {}) {
    const ModelEntry* model = findModel(className);
    BuildOutcome built = buildMaterial(*model, values);
    built.material->name = name;
    window.appendMaterial(std::move(built.material), model, std::move(built.values));
    window.addCheckListEntry(QString::fromLatin1(name));
    window.materialManager()->reloadList();
}

inline QByteArray readAll(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

inline void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// Writes the bytes to the file of that name in the folder, its subfolders made, and returns its
// path.
inline QString writeFileIn(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeAll(path, bytes);
    return path;
}

// Imports a file through the window: the first-line answer, then the file.
inline void importFile(TForm1& window, ScriptedModalSeam& seam, const QString& path,
                       const QString& firstLine = QStringLiteral("1")) {
    seam.inputAnswers.push_back(firstLine);
    seam.openAnswers.push_back(path);
    window.btn1Click();
}

inline QStringList itemTexts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        texts << list->item(i)->text();
    }
    return texts;
}

inline QStringList checkStates(const QListWidget* list) {
    QStringList states;
    for (int i = 0; i < list->count(); ++i) {
        states << (list->item(i)->checkState() == Qt::Checked ? "x" : "-");
    }
    return states;
}

} // namespace looplab::test
