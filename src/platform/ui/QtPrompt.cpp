#include "platform/ui/QtPrompt.h"

#include "platform/ui/KeyText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

namespace platform {

namespace {

struct ButtonDef {
    int answer;
    const char* text;
    QMessageBox::ButtonRole role;
};

QList<ButtonDef> buttonsOf(int style)
{
    // The access keys of the suite's Spanish stations: Alt+S answers Yes, Alt+N No, and
    // so on; Aceptar and Cancelar have Enter and Esc.
    static const ButtonDef ok{vbOK, "Aceptar", QMessageBox::AcceptRole};
    static const ButtonDef cancel{vbCancel, "Cancelar", QMessageBox::RejectRole};
    static const ButtonDef abort{vbAbort, "&Anular", QMessageBox::RejectRole};
    static const ButtonDef retry{vbRetry, "&Reintentar", QMessageBox::AcceptRole};
    static const ButtonDef ignore{vbIgnore, "&Omitir", QMessageBox::AcceptRole};
    static const ButtonDef yes{vbYes, "&Sí", QMessageBox::YesRole};
    static const ButtonDef no{vbNo, "&No", QMessageBox::NoRole};
    static const ButtonDef tryAgain{vbTryAgain, "&Volver a intentar", QMessageBox::AcceptRole};
    static const ButtonDef cont{vbContinue, "&Continuar", QMessageBox::AcceptRole};
    switch (style & 0x0F) {
    case msgstyle::OKCancel: return {ok, cancel};
    case msgstyle::AbortRetryIgnore: return {abort, retry, ignore};
    case msgstyle::YesNoCancel: return {yes, no, cancel};
    case msgstyle::YesNo: return {yes, no};
    case msgstyle::RetryCancel: return {retry, cancel};
    case msgstyle::CancelTryContinue: return {cancel, tryAgain, cont};
    default: return {ok};
    }
}

QMessageBox::Icon iconOf(int style)
{
    switch (style & 0x70) {
    case msgstyle::Critical: return QMessageBox::Critical;
    case msgstyle::Question: return QMessageBox::Question;
    case msgstyle::Exclamation: return QMessageBox::Warning;
    case msgstyle::Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// The window a dialog belongs to: the active one, else the last window a dialog
// belonged to while it is still shown (without a window manager no window is
// active once a dialog has closed).
QPointer<QWidget>& lastOwner()
{
    static QPointer<QWidget> owner;
    return owner;
}

QWidget* dialogParent()
{
    if (QWidget* active = QApplication::activeWindow())
        lastOwner() = active;
    QWidget* owner = lastOwner();
    return owner && owner->isVisible() ? owner : nullptr;
}

// Gives the keyboard back to the dialog's window once the dialog has closed:
// without a window manager nobody else does, and the operator's keys would go nowhere.
void reactivate(const QPointer<QWidget>& owner)
{
    if (owner && owner->isVisible())
        owner->activateWindow();
}

QString titleOr(const QString& title)
{
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

} // namespace

AdoError startFailure(const QString& program)
{
    const QFileInfo file(program);
    const bool missing = program.isEmpty() || !file.exists();
    return AdoError(missing ? starterr::FileNotFound : starterr::AccessError,
                    startFailureText(program, missing), programSource());
}

int QtPrompt::MsgBox(const QString& text, int style, const QString& title)
{
    const QPointer<QWidget> owner = dialogParent();
    QMessageBox box(owner);
    box.setWindowTitle(titleOr(title));
    box.setText(text);
    box.setIcon(iconOf(style));

    const QList<ButtonDef> defs = buttonsOf(style);
    QList<QPushButton*> buttons;
    for (const ButtonDef& d : defs)
        buttons.append(box.addButton(QString::fromUtf8(d.text), d.role));

    int defaultIndex = 0;
    if (style & msgstyle::DefaultButton3)
        defaultIndex = 2;
    else if (style & msgstyle::DefaultButton2)
        defaultIndex = 1;
    if (defaultIndex >= buttons.size())
        defaultIndex = 0;
    box.setDefaultButton(buttons.at(defaultIndex));

    // Escape answers as the Cancel button would; with a single button, that button.
    int escapeIndex = -1;
    for (int i = 0; i < defs.size(); ++i)
        if (defs.at(i).answer == vbCancel)
            escapeIndex = i;
    if (defs.size() == 1)
        escapeIndex = 0;
    if (escapeIndex >= 0)
        box.setEscapeButton(buttons.at(escapeIndex));

    box.exec();
    reactivate(owner);
    const int clicked = static_cast<int>(buttons.indexOf(static_cast<QPushButton*>(box.clickedButton())));
    if (clicked >= 0)
        return defs.at(clicked).answer;
    return escapeIndex >= 0 ? defs.at(escapeIndex).answer : vbCancel;
}

QString QtPrompt::InputBox(const QString& text, const QString& title, const QString& defaultText, bool password)
{
    bool ok = false;
    const QPointer<QWidget> owner = dialogParent();
    const QString value = QInputDialog::getText(owner, titleOr(title), text,
                                                password ? QLineEdit::Password : QLineEdit::Normal, defaultText, &ok);
    reactivate(owner);
    return ok ? value : QString();
}

QString QtPrompt::toQtFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QString description = parts.at(i).trimmed();
        const QString patternText = i + 1 < parts.size() ? parts.at(i + 1) : description;
        if (description.isEmpty() && patternText.trimmed().isEmpty())
            continue;
        QStringList patterns;
        for (const QString& raw : patternText.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts)) {
            for (const QString& p : {raw, raw.toLower(), raw.toUpper()})
                if (!patterns.contains(p))
                    patterns.append(p);
        }
        if (patterns.isEmpty())
            patterns.append(QStringLiteral("*"));
        if (description.isEmpty())
            description = patterns.first();
        entries.append(description + QStringLiteral(" (") + patterns.join(u' ') + u')');
    }
    return entries.join(QStringLiteral(";;"));
}

QString QtPrompt::OpenFileName(const FileDialogRequest& request)
{
    const QPointer<QWidget> owner = dialogParent();
    const QString path = QFileDialog::getOpenFileName(owner, request.title, request.initialPath,
                                                      toQtFilter(request.filter));
    reactivate(owner);
    return path;
}

QString QtPrompt::SaveFileName(const FileDialogRequest& request)
{
    // Qt asks before replacing an existing file.
    const QPointer<QWidget> owner = dialogParent();
    const QString path = QFileDialog::getSaveFileName(owner, request.title, request.initialPath,
                                                      toQtFilter(request.filter));
    reactivate(owner);
    return path;
}

void openWithDesktop(const QString& path, std::function<void(bool opened)> onFinished)
{
    // The answer goes through the event loop even when the opener fails at once, so
    // callers meet one order whatever the failure.
    auto finish = [onFinished = std::move(onFinished)](bool opened) {
        if (onFinished)
            QMetaObject::invokeMethod(qApp, [onFinished, opened] { onFinished(opened); }, Qt::QueuedConnection);
    };
    if (path.isEmpty()) {
        finish(false);
        return;
    }
    // No parent: an opener still running when the program ends (one that waits for the
    // spreadsheet program it started) is left alone, never killed with the window.
    auto* opener = new QProcess;
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({path});
    opener->setStandardInputFile(QProcess::nullDevice());
    // What it says of its failure goes where the program's own messages go; never to a
    // pipe nobody reads, which would stop it once full.
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, finish](QProcess::ProcessError error) {
        // A crash is answered once, by finished() below.
        if (error != QProcess::FailedToStart)
            return;
        finish(false);
        opener->deleteLater();
    });
    QObject::connect(opener, &QProcess::finished, opener, [opener, finish](int exitCode, QProcess::ExitStatus exitStatus) {
        finish(exitStatus == QProcess::NormalExit && exitCode == 0);
        opener->deleteLater();
    });
    opener->start();
}

void QtPrompt::OpenDocument(const QString& path, std::function<void(bool opened)> onFinished)
{
    openWithDesktop(path, std::move(onFinished));
}

qint64 QtPrompt::StartProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory)
{
    qint64 pid = 0;
    if (!program.isEmpty() && QProcess::startDetached(program, arguments, workingDirectory, &pid))
        return pid;
    throw startFailure(program);
}

void QtPrompt::SendKeys(const QString& keys, QWidget* origin)
{
    postKeys(parseKeyText(keys), origin);
}

void QtPrompt::DoEvents()
{
    QCoreApplication::processEvents();
}

void QtPrompt::Beep()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

void QtPrompt::showBusy(bool busy)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    // No event processing here: this runs inside a database call, and events
    // could start another one on the same connection.
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

} // namespace platform
