#pragma once
// A prompt for tests: records every interaction and returns queued answers.
// With no answer queued a message box returns the first button of its style
// (OK, Abort, Yes, Retry, Cancel) and an input box or file dialog returns "".

#include "platform/ui/Prompt.h"

#include <QList>
#include <QObject>
#include <QQueue>
#include <QStringList>

namespace platform {

class ScriptedPrompt : public Prompt {
public:
    struct Box {
        QString kind;   // "msgbox", "inputbox", "open", "save", "document", "program", "keys", "beep"
        QString text;   // message, prompt, file filter, document path, program or key text
        QString title;  // title; the working folder for "program"
        int style = 0;  // message box style; 1 for a password input box
        QStringList arguments;  // program arguments; the default text or initial path
    };

    // Installs itself as the program-wide prompt for its lifetime.
    ScriptedPrompt();
    ~ScriptedPrompt() override;

    QQueue<int> answers;        // message box answers, in order
    QQueue<QString> texts;      // input box and file dialog answers, in order
    QList<Box> seen;            // everything asked, in order
    qint64 nextProcessId = 4242;  // returned by StartProgram
    int failingStarts = 0;        // the next so many StartProgram calls fail as a missing program would
    // OpenDocument hands the file to the desktop's opener as the real prompt does (the test
    // puts a stand-in xdg-open on PATH); otherwise the file counts as opened, and nothing runs.
    bool desktopOpener = false;
    int documentsEnded = 0;       // OpenDocument calls whose opener has ended (answered)
    bool sendKeysToFocus = true;
    int busyShown = 0;   // times the wait cursor was shown
    int busyDepth = 0;   // shown minus ended: 0 when every wait has ended  // deliver SendKeys to the focused widget as the real prompt does

    // Message box texts seen, in order.
    QStringList messages() const;
    int count(const QString& kind) const;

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

private:
    Prompt* m_previous = nullptr;
    // The answers of openers still running die with it: none reaches a later test.
    QObject m_answersOwner;
};

} // namespace platform
