/*
 * Implements the seam with real Qt dialogs and keeps one file-local instance of it. currentSeam
 * points at that instance until setModalSeam installs another; modalSeam returns whichever is
 * current, so every caller reaches the same seam. Passing nullptr to setModalSeam points back at
 * the Qt instance, so modalSeam never returns a dangling reference of its own making.
 */
#include "ui/ModalSeam.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace looplab {

namespace {

// Every message box from this seam carries the same title.
const QString boxTitle = QStringLiteral("LoopLab");

class QtModalSeam final : public ModalSeam {
  public:
    QString inputBox(QWidget* parent, const QString& caption, const QString& prompt,
                     const QString& defaultText) override {
        bool ok = false;
        const QString text =
            QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, defaultText, &ok);
        // On cancel the default text comes back, so callers cannot tell cancelling from accepting
        // the default unchanged.
        return ok ? text : defaultText;
    }
    void warning(QWidget* parent, const QString& text) override {
        QMessageBox::warning(parent, boxTitle, text);
    }
    void information(QWidget* parent, const QString& text) override {
        QMessageBox::information(parent, boxTitle, text);
    }
    void warningWithDetail(QWidget* parent, const QString& text, const QString& detail) override {
        QMessageBox box(QMessageBox::Warning, boxTitle, text, QMessageBox::Ok, parent);
        box.setInformativeText(detail);
        box.exec();
    }
    void error(QWidget* parent, const QString& text) override {
        QMessageBox::critical(parent, boxTitle, text);
    }
    bool question(QWidget* parent, const QString& text) override {
        // No is the default button, so Return alone answers No.
        return QMessageBox::question(parent, boxTitle, text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    }
    SaveChoice askToSave(QWidget* parent, const QString& text) override {
        switch (QMessageBox::warning(parent, boxTitle, text,
                                     QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                     QMessageBox::Save)) {
        case QMessageBox::Save:
            return SaveChoice::Save;
        case QMessageBox::Discard:
            return SaveChoice::Discard;
        default:
            return SaveChoice::Cancel;
        }
    }
    QString openFile(QWidget* parent, const QString& initialFolder,
                     const QString& filter) override {
        return QFileDialog::getOpenFileName(parent, QString(), initialFolder, filter);
    }
    QString saveFile(QWidget* parent, const QString& initialFolder, const QString& fileName,
                     const QString& filter) override {
        // With no initial folder the dialog starts at the bare file name; otherwise the folder and
        // name are joined with '/'.
        const QString start = initialFolder.isEmpty() ? fileName : initialFolder + '/' + fileName;
        return QFileDialog::getSaveFileName(parent, QString(), start, filter);
    }
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
    // Returns the dialog's result code unchanged; the caller owns the dialog.
    int execDialog(QDialog* dialog) override { return dialog->exec(); }
};

QtModalSeam qtSeam;
ModalSeam* currentSeam = &qtSeam;

} // namespace

ModalSeam& modalSeam() {
    return *currentSeam;
}

void setModalSeam(ModalSeam* seam) {
    currentSeam = seam != nullptr ? seam : &qtSeam;
}

} // namespace looplab
