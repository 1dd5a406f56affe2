#pragma once
// The connection dialog against the embedded engine and a scripted prompt: a fresh
// schema, user folders of the test's own, and helpers to type into the dialog's boxes
// and to act on it once it is shown modally.

#include "data/ConnectionDialog.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "data/SavedConnections.h"
#include "data/frmAcceso.h"

#include "UserFolders.h"
#include "common/TestDb.h"
#include "platform/ui/ScriptedPrompt.h"
#include "platform/utillib/LibUtilidades.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

class FrmAccesoTest : public ::testing::Test {
protected:
    TestDb db{TestDb::SchemaOnly};
    platform::ScriptedPrompt prompt;
    UserFolders carpetas;
    platform::LibUtilidades lib;

    void SetUp() override { releaseDB_Dll(); }
    void TearDown() override
    {
        releaseDB_Dll();
        data::setConnectionDialog(nullptr);
    }

    QString archivo() const { return data::bases::archivoUsuario(); }
    QString ruta(const QString& relativa) const { return carpetas.path(relativa); }
    static QByteArray leer(const QString& r) { return UserFolders::read(r); }
    static void escribir(const QString& r, const QByteArray& bytes) { UserFolders::write(r, bytes); }
    // The boxes as an operator types them.
    static void escribirCajas(frmAcceso& f, const QString& base, const QString& servidor, const QString& usuario,
                              const QString& clave)
    {
        f.TxtDbName->setText(base);
        f.TxtServidor->setText(servidor);
        f.TxtUserId->setText(usuario);
        f.TxtUserPassword->setText(clave);
    }
    // Runs accion on the dialog once it is shown modally.
    static void alMostrarse(std::function<void(frmAcceso&)> accion)
    {
        QTimer::singleShot(0, [accion] {
            auto* f = qobject_cast<frmAcceso*>(QApplication::activeModalWidget());
            ASSERT_NE(f, nullptr);
            accion(*f);
            // A step that did not close it must not leave the test waiting.
            if (f->isVisible()) {
                ADD_FAILURE() << "the dialog is still shown";
                f->reject();
            }
        });
    }
    static QStringList lista(const frmAcceso& f)
    {
        QStringList claves;
        for (int i = 0; i < f.lstBases->count(); ++i)
            claves.append(f.lstBases->item(i)->text());
        return claves;
    }
};
