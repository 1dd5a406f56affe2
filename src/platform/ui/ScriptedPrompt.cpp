/*
 * Stands in for the program-wide prompt while a test runs. The constructor saves the prompt it
 * finds and installs itself, and the destructor puts the saved one back, so nested instances must
 * end in reverse order of creation. Each call first appends a Box to seen, then answers from the
 * queues, or with a default when they are empty. Document answers always arrive later through the
 * event loop, and they are dropped once the instance is gone.
 */
#include "platform/ui/ScriptedPrompt.h"

#include "platform/ado/AdoError.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/QtPrompt.h"

#include <QCoreApplication>
#include <QPointer>

namespace platform {

namespace {

// The first button of each button set: what an operator pressing Enter on an
// unmoved box would mostly get, and what a test gets when it queued nothing.
int firstButton(int style)
{
    // The low four bits pick the button set, as in QtPrompt's buttonsOf: YesNoCancel gives vbYes,
    // the first of Yes, No, Cancel.
    switch (style & 0x0F) {
    case msgstyle::AbortRetryIgnore: return vbAbort;
    case msgstyle::YesNoCancel:
    case msgstyle::YesNo: return vbYes;
    case msgstyle::RetryCancel: return vbRetry;
    case msgstyle::CancelTryContinue: return vbCancel;
    default: return vbOK;
    }
}

} // namespace

ScriptedPrompt::ScriptedPrompt() : m_previous(&prompt())
{
    setPrompt(this);
}

ScriptedPrompt::~ScriptedPrompt()
{
    setPrompt(m_previous);
}

QStringList ScriptedPrompt::messages() const
{
    QStringList out;
    for (const Box& b : seen)
        if (b.kind == QLatin1String("msgbox"))
            out.append(b.text);
    return out;
}

int ScriptedPrompt::count(const QString& kind) const
{
    int n = 0;
    for (const Box& b : seen)
        if (b.kind == kind)
            ++n;
    return n;
}

int ScriptedPrompt::MsgBox(const QString& text, int style, const QString& title)
{
    seen.append({QStringLiteral("msgbox"), text, title, style, {}});
    // A queued answer is returned as is, even when the style shows no such button.
    return answers.isEmpty() ? firstButton(style) : answers.dequeue();
}

QString ScriptedPrompt::InputBox(const QString& text, const QString& title, const QString& defaultText, bool password)
{
    // The password flag is kept in style as 1, and the default text is the single entry of
    // arguments.
    seen.append({QStringLiteral("inputbox"), text, title, password ? 1 : 0, {defaultText}});
    // Input boxes and both file dialogs draw from the one texts queue, so a test queues their
    // answers in call order.
    return texts.isEmpty() ? QString() : texts.dequeue();
}

QString ScriptedPrompt::OpenFileName(const FileDialogRequest& request)
{
    seen.append({QStringLiteral("open"), request.filter, request.title, 0, {request.initialPath}});
    return texts.isEmpty() ? QString() : texts.dequeue();
}

QString ScriptedPrompt::SaveFileName(const FileDialogRequest& request)
{
    seen.append({QStringLiteral("save"), request.filter, request.title, 0, {request.initialPath}});
    return texts.isEmpty() ? QString() : texts.dequeue();
}

void ScriptedPrompt::OpenDocument(const QString& path, std::function<void(bool opened)> onFinished)
{
    seen.append({QStringLiteral("document"), path, {}, 0, {}});
    // alive turns null when m_answersOwner dies with this prompt, so an opener that ends later
    // touches neither this nor documentsEnded.
    auto ended = [this, alive = QPointer<QObject>(&m_answersOwner), onFinished = std::move(onFinished)](bool opened) {
        if (!alive)
            return;
        ++documentsEnded;
        if (onFinished)
            onFinished(opened);
    };
    if (desktopOpener) {
        openWithDesktop(path, ended);
        return;
    }
    // With no opener, an empty path answers false and any other path true. The answer is queued on
    // m_answersOwner, so it is never given during the call, and it is dropped if the prompt is
    // destroyed first.
    QMetaObject::invokeMethod(&m_answersOwner, [ended, opened = !path.isEmpty()] { ended(opened); }, Qt::QueuedConnection);
}

qint64 ScriptedPrompt::StartProgram(const QString& program, const QStringList& arguments,
                                    const QString& workingDirectory)
{
    seen.append({QStringLiteral("program"), program, workingDirectory, 0, arguments});
    // The call is recorded before it fails. With failingStarts at 2, the next two calls throw and
    // the third returns nextProcessId.
    if (failingStarts > 0) {
        --failingStarts;
        throw AdoError(starterr::FileNotFound, startFailureText(program, true), programSource());
    }
    return nextProcessId;
}

void ScriptedPrompt::SendKeys(const QString& keys, QWidget* origin)
{
    seen.append({QStringLiteral("keys"), keys, {}, 0, {}});
    // The keys are recorded even when delivery is turned off.
    if (sendKeysToFocus)
        postKeys(parseKeyText(keys), origin);
}

void ScriptedPrompt::DoEvents()
{
    QCoreApplication::processEvents();
}

void ScriptedPrompt::Beep()
{
    seen.append({QStringLiteral("beep"), {}, {}, 0, {}});
}

void ScriptedPrompt::showBusy(bool busy)
{
    // busyShown counts only starts. busyDepth goes back to 0 once every start has a matching end.
    if (busy)
        ++busyShown;
    busyDepth += busy ? 1 : -1;
}

} // namespace platform
