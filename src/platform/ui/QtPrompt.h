#pragma once
#include "platform/ado/AdoError.h"
#include "platform/ui/Prompt.h"

namespace platform {

// The error of a program that could not be started (53 missing, 75 not runnable).
AdoError startFailure(const QString& program);

// Prompt::OpenDocument as the desktop does it: xdg-open, found through PATH, with the
// file as its one argument; its end watched through the process's signals.
void openWithDesktop(const QString& path, std::function<void(bool opened)> onFinished);

// The real dialogs: QMessageBox, QInputDialog, QFileDialog; programs and the desktop's opener through QProcess.
class QtPrompt : public Prompt {
public:
    int MsgBox(const QString& text, int style, const QString& title) override;
    QString InputBox(const QString& text, const QString& title, const QString& defaultText, bool password) override;
    QString OpenFileName(const FileDialogRequest& request) override;
    QString SaveFileName(const FileDialogRequest& request) override;
    void OpenDocument(const QString& path, std::function<void(bool opened)> onFinished) override;
    qint64 StartProgram(const QString& program, const QStringList& arguments,
                        const QString& workingDirectory) override;
    void SendKeys(const QString& keys, QWidget* origin = nullptr) override;
    void DoEvents() override;
    void Beep() override;
    void showBusy(bool busy) override;

    // "description|pattern|description|pattern" as Qt's "description (pattern);;..." form.
    // Several patterns of one entry may be separated by ";" or blanks; each pattern
    // is offered in its lower- and upper-case spelling too, since file names on
    // this system are compared with regard to case.
    static QString toQtFilter(const QString& filter);
};

} // namespace platform
