#pragma once

#include "ui/AppSettings.h"
#include "ui/ModalSeam.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

#include <deque>
#include <functional>

namespace looplab::test {

// A settings store in memory: a test starts with nothing remembered and leaves nothing behind.
class MemorySettings : public SettingsStore {
  public:
    QHash<QString, QVariant> values;

    QVariant value(const QString& key) const override { return values.value(key); }
    void setValue(const QString& key, const QVariant& value) override { values[key] = value; }
};

// A modal seam for tests: answers from queues the test fills, and records every message,
// dialog and page it was asked to show. An empty answer queue means "cancel" (No for a
// question). While it exists, the windows remember things in its own settings store, which
// starts empty.
class ScriptedModalSeam : public ModalSeam {
  public:
    struct Shown {
        QString kind; ///< "warning", "information", "error", "input", "open", "save", "url",
                      ///< "dialog", "question", "askToSave"
        QString text;
        QString detail; ///< the detail line of a warning that has one
    };

    ScriptedModalSeam() {
        setModalSeam(this);
        setSettingsStore(&settings);
    }
    ~ScriptedModalSeam() override {
        setSettingsStore(nullptr);
        setModalSeam(nullptr);
    }

    std::deque<QString> inputAnswers;   ///< answers of input boxes; none = cancel
    std::deque<QString> openAnswers;    ///< chosen files of open dialogs; none = cancel
    std::deque<QString> saveAnswers;    ///< chosen files of save dialogs; none = cancel
    std::deque<bool> questionAnswers;   ///< Yes (true) or No; none = No
    std::deque<SaveChoice> saveChoices; ///< answers of askToSave; none = Cancel
    bool browserStarts = true;          ///< what openUrl reports
    // Runs while a dialog is "shown modally"; the dialog is open and visible meanwhile.
    std::function<void(QDialog*)> onDialog;
    std::vector<Shown> shown;
    QString lastSaveFileName; ///< the file name the last save dialog was preset to
    QString lastSaveFilter;
    QString lastOpenFilter;
    QString lastInitialFolder; ///< of the last open or save dialog
    MemorySettings settings;

    QStringList texts(const QString& kind) const {
        QStringList out;
        for (const Shown& s : shown) {
            if (s.kind == kind) {
                out << s.text;
            }
        }
        return out;
    }
    QStringList details(const QString& kind) const {
        QStringList out;
        for (const Shown& s : shown) {
            if (s.kind == kind) {
                out << s.detail;
            }
        }
        return out;
    }

    QString inputBox(QWidget*, const QString& caption, const QString& prompt,
                     const QString& defaultText) override {
        shown.push_back({"input", caption + "|" + prompt + "|" + defaultText, {}});
        return take(inputAnswers, defaultText);
    }
    void warning(QWidget*, const QString& text) override { shown.push_back({"warning", text, {}}); }
    void information(QWidget*, const QString& text) override {
        shown.push_back({"information", text, {}});
    }
    void warningWithDetail(QWidget*, const QString& text, const QString& detail) override {
        shown.push_back({"warning", text, detail});
    }
    void error(QWidget*, const QString& text) override { shown.push_back({"error", text, {}}); }
    bool question(QWidget*, const QString& text) override {
        shown.push_back({"question", text, {}});
        return take(questionAnswers, false);
    }
    SaveChoice askToSave(QWidget*, const QString& text) override {
        shown.push_back({"askToSave", text, {}});
        return take(saveChoices, SaveChoice::Cancel);
    }
    QString openFile(QWidget*, const QString& initialFolder, const QString& filter) override {
        lastInitialFolder = initialFolder;
        lastOpenFilter = filter;
        shown.push_back({"open", filter, {}});
        return take(openAnswers, QString());
    }
    QString saveFile(QWidget*, const QString& initialFolder, const QString& fileName,
                     const QString& filter) override {
        lastInitialFolder = initialFolder;
        lastSaveFileName = fileName;
        lastSaveFilter = filter;
        shown.push_back({"save", fileName, {}});
        return take(saveAnswers, QString());
    }
    bool openUrl(const QUrl& url) override {
        shown.push_back({"url", url.toString(), {}});
        return browserStarts;
    }
    int execDialog(QDialog* dialog) override {
        shown.push_back({"dialog", dialog->objectName(), {}});
        dialog->show();
        if (onDialog) {
            onDialog(dialog);
        }
        const int result = dialog->result();
        dialog->hide();
        return result;
    }

  private:
    template <typename T> static T take(std::deque<T>& queue, const T& otherwise) {
        if (queue.empty()) {
            return otherwise;
        }
        T answer = queue.front();
        queue.pop_front();
        return answer;
    }
};

} // namespace looplab::test
