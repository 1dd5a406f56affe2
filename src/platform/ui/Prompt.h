#pragma once
// Folder src/platform/ui: the prompt interface (this header), its Qt and scripted implementations,
// posted keys and key texts.
//
// Every modal interaction of the program goes through this interface, so that
// tests can answer it. Message boxes keep the style numbers and answer codes
// the program's logic is written against.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace platform {

// Numbers of the errors a failed program start raises.
namespace starterr {
constexpr long FileNotFound = 53;
constexpr long AccessError = 75;
} // namespace starterr

// The message of a program that could not be started: its file is missing, or
// it is there and cannot be run.
QString startFailureText(const QString& program, bool missing);

// The source the program's own errors carry (their boxes' titles begin with it):
// the program's name, as the suite's programs name theirs.
QString programSource();

// Answer codes of a message box.
enum MsgAnswer {
    vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7,
    vbTryAgain = 10, vbContinue = 11
};

// Style numbers are the sum of a button set and an icon:
// buttons 0 OK, 1 OK/Cancel, 2 Abort/Retry/Ignore, 3 Yes/No/Cancel, 4 Yes/No,
// 5 Retry/Cancel, 6 Cancel/Try Again/Continue; icon 16 critical, 32 question,
// 48 exclamation, 64 information; 256/512 second/third button is the default.
namespace msgstyle {
constexpr int OKOnly = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5,
              CancelTryContinue = 6;
constexpr int Critical = 16, Question = 32, Exclamation = 48, Information = 64;
constexpr int DefaultButton2 = 256, DefaultButton3 = 512;
} // namespace msgstyle

struct FileDialogRequest {
    QString title;
    QString filter;       // "description|pattern|description|pattern"
    QString initialPath;  // folder or file
};

class Prompt {
public:
    virtual ~Prompt() = default;

    // Shows a message box; returns the answer code.
    virtual int MsgBox(const QString& text, int style = 0, const QString& title = {}) = 0;
    // Returns the typed text; an empty text when cancelled (as the platform's input box did).
    virtual QString InputBox(const QString& text, const QString& title = {}, const QString& defaultText = {},
                             bool password = false) = 0;
    // Return the chosen path, empty when cancelled.
    virtual QString OpenFileName(const FileDialogRequest& request) = 0;
    virtual QString SaveFileName(const FileDialogRequest& request) = 0;
    // Hands a file to the desktop's opener (xdg-open), which starts the program for its
    // type, and returns at once: the window is not held while the opener runs. Once the
    // opener has ended, onFinished runs from the event loop, with false when it could not
    // be started or ended in failure (no program for the file's type) and true when it
    // opened the file. Runs once; never from inside this call.
    virtual void OpenDocument(const QString& path, std::function<void(bool opened)> onFinished = {}) = 0;
    // Starts another program with an argument list (never through a shell) and
    // returns its process id; does not wait. A program that cannot be started
    // throws AdoError: 53 when the file does not exist, 75 when it cannot be run.
    virtual qint64 StartProgram(const QString& program, const QStringList& arguments,
                                const QString& workingDirectory = {}) = 0;
    // Posts keystrokes to the focused widget: "{DOWN}", "{RIGHT}", "{UP}", "{LEFT}",
    // "{ENTER}", "{TAB}", "{ESC}", "{F2}".."{F12}", or plain text. They go to the
    // focus widget of the window that posts them (the window of `origin`, else the
    // window that has the focus now), even when that window is not active by then.
    virtual void SendKeys(const QString& keys, QWidget* origin = nullptr) = 0;
    // Lets pending window events run.
    virtual void DoEvents() = 0;
    // The system's short warning sound: a key asked for something that is not there.
    virtual void Beep() = 0;
    // Shows (true) or ends (false) the wait cursor while the program waits for
    // something outside it, such as a database another workstation has locked.
    // Calls pair up; the default shows nothing.
    virtual void showBusy(bool busy) { (void)busy; }
};

// The program-wide prompt; the Qt implementation unless a test installed another.
Prompt& prompt();
// Installs p (not owned; nullptr restores the Qt implementation).
void setPrompt(Prompt* p);

} // namespace platform
