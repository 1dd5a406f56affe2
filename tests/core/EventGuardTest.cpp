#include "core/EventGuard.h"

#include "common/ScopedEnv.h"
#include "platform/ado/AdoError.h"
#include "platform/ui/ScriptedPrompt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

namespace {

// A button whose key handler stores the key, then fails the first `fallas` times.
class BotonQueFalla : public QPushButton {
public:
    int fallas = 0;
    QStringList guardadas;  // what the handler did before it failed

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        guardadas << e->text();
        if (fallas > 0) {
            --fallas;
            throw platform::AdoError(-2147217865, QStringLiteral("no such table: V_TA_RUBROS"));
        }
        QPushButton::keyPressEvent(e);
    }
};

// The error log goes into the test's own folder while it lives.
struct LogEnCarpetaPropia {
    QTemporaryDir dir;
    SavedEnv saved{"TEMP", "TMP"};
    LogEnCarpetaPropia()
    {
        qputenv("TEMP", "x");
        qputenv("TMP", QFile::encodeName(dir.path()));
    }
};

} // namespace

TEST(EventGuard, AnErrorOutOfAHandlerIsShownWithOKOnlyAndTheEventIsNotDeliveredAgain)
{
    const LogEnCarpetaPropia log;
    // Whatever the box answers (even a Retry it does not offer), the handler's
    // store is not repeated and the program runs on without the event.
    const struct {
        const char* nombre;
        int respuesta;
    } casos[] = {{"OK", platform::vbOK}, {"Retry", platform::vbRetry}, {"Abort", platform::vbAbort}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        platform::ScriptedPrompt prompt;
        prompt.answers.enqueue(c.respuesta);
        BotonQueFalla boton;
        boton.setObjectName(QStringLiteral("CmdAceptar"));
        boton.fallas = 2;
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        // Through the application's own delivery, as the program's application object does.
        bool tomado = true;
        EXPECT_NO_THROW(tomado = core::entregarProtegido(&boton, &tecla, [&] { return qApp->QApplication::notify(&boton, &tecla); }));
        EXPECT_FALSE(tomado);
        EXPECT_EQ(boton.guardadas, QStringList{QStringLiteral(" ")});
        ASSERT_EQ(prompt.count(QStringLiteral("msgbox")), 1);
        EXPECT_EQ(prompt.messages().at(0), "Ha ocurrido el Siguiente Error (-2147217865) no such table: V_TA_RUBROS");
        EXPECT_EQ(prompt.seen.at(0).style, platform::msgstyle::OKOnly + platform::msgstyle::Critical);
        EXPECT_TRUE(prompt.seen.at(0).title.contains(QLatin1String(" - CmdAceptar_KeyPress Aviso al operador!!! - 2 ")))
            << prompt.seen.at(0).title.toStdString();
    }
}

TEST(EventGuard, AnythingThrownIsAnsweredAndTheHandlerNamedByItsClass)
{
    platform::ScriptedPrompt prompt;
    QObject sinNombre;
    QEvent evento(QEvent::User);
    EXPECT_NO_THROW(core::entregarProtegido(&sinNombre, &evento, []() -> bool { throw 42; }));
    ASSERT_EQ(prompt.count(QStringLiteral("msgbox")), 1);
    EXPECT_TRUE(prompt.seen.at(0).title.contains(QLatin1String("QObject_User"))) << prompt.seen.at(0).title.toStdString();
    // An event that works passes its handler's answer through.
    EXPECT_TRUE(core::entregarProtegido(&sinNombre, &evento, [] { return true; }));
    EXPECT_FALSE(core::entregarProtegido(&sinNombre, &evento, [] { return false; }));
    EXPECT_EQ(prompt.count(QStringLiteral("msgbox")), 1);
}

namespace {

// A box that, while it is up, sees the failing button deleted (a deferred
// deletion run by the box's own event loop), then answers Retry.
class BoxQueBorra : public platform::ScriptedPrompt {
public:
    QObject* borrar = nullptr;
    int MsgBox(const QString& text, int style, const QString& title) override
    {
        delete std::exchange(borrar, nullptr);
        return ScriptedPrompt::MsgBox(text, style, title);
    }
};

// A handler that deletes its own receiver before it fails.
class SeBorraYFalla : public QObject {
protected:
    bool event(QEvent*) override
    {
        delete this;
        throw std::runtime_error("fallo tras cerrar");
    }
};

} // namespace

TEST(EventGuard, AReceiverGoneWhileTheBoxIsUpIsNeitherNamedNorHandedTheEventAgain)
{
    const LogEnCarpetaPropia log;
    {
        BoxQueBorra prompt;
        prompt.answers.enqueue(platform::vbRetry);
        auto* boton = new BotonQueFalla;
        boton->setObjectName(QStringLiteral("CmdAceptar"));
        boton->fallas = 1;
        prompt.borrar = boton;
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        EXPECT_FALSE(core::entregarProtegido(boton, &tecla, [&] { return qApp->QApplication::notify(boton, &tecla); }));
        EXPECT_EQ(prompt.count(QStringLiteral("msgbox")), 1);
    }
    {
        platform::ScriptedPrompt prompt;
        prompt.answers.enqueue(platform::vbRetry);
        auto* objeto = new SeBorraYFalla;
        QEvent evento(QEvent::User);
        EXPECT_FALSE(core::entregarProtegido(objeto, &evento, [&] { return qApp->QApplication::notify(objeto, &evento); }));
        ASSERT_EQ(prompt.count(QStringLiteral("msgbox")), 1);
        EXPECT_TRUE(prompt.seen.at(0).title.contains(QLatin1String(" - _User "))) << prompt.seen.at(0).title.toStdString();
    }
}
