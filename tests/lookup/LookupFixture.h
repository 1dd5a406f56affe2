#pragma once
// The lookup tests' fixture: the demo database open as the main connection,
// the scripted prompt, the default lookup definitions in the test's folder,
// and an operator who works each lookup window through the keyboard.

#include "common/OpenMain.h"
#include "common/TestDb.h"
#include "core/Globals.h"
#include "core/LookupFile.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/Lib_FrmCons3Tree.h"
#include "lookup/ModalWindow.h"
#include "platform/ui/ScriptedPrompt.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "QStringPrint.h"

#include <gtest/gtest.h>

#include <functional>

class LookupFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(openMain(db)->gOpenFlag);
        settings().g_TablaConfiguracion.clear();
        ModGlobal_EscribirMascarasConsultas(definiciones());
        Lib_ClsCons3* s = g_Lib_ClsCons3();
        s->gUsarMascarasConsultas = true;
        s->gRutaMascaraConsultas = definiciones();
    }
    void TearDown() override
    {
        lookup::setOperador({});
        releaseLib_ClsCons3();
        releaseDB_Dll();
    }
    QString definiciones() const { return db.folder() + QStringLiteral("/consultas.zrk"); }

    // The next window is worked by `f`, which must close it.
    void operar(std::function<void(Lib_FrmCons3&)> f)
    {
        lookup::setOperador([f, this](QDialog& d) {
            auto* w = qobject_cast<Lib_FrmCons3*>(&d);
            ASSERT_TRUE(w) << "not the list window";
            ++ventanas;
            f(*w);
        });
    }
    void operarArbol(std::function<void(Lib_FrmCons3Tree&)> f)
    {
        lookup::setOperador([f, this](QDialog& d) {
            auto* w = qobject_cast<Lib_FrmCons3Tree*>(&d);
            ASSERT_TRUE(w) << "not the tree window";
            ++ventanas;
            f(*w);
        });
    }

    static QLineEdit* caja(Lib_FrmCons3& w, int i) { return w.CmbSearch.at(i)->lineEdit(); }
    static void escribir(QWidget* w, const QString& texto) { QTest::keyClicks(w, texto); }
    static void tecla(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(w, k, m); }

    // A plain lookup through the service; the value it returned as text.
    QString consultar(const QString& sql, const QString& campo, bool arbol = false)
    {
        Lib_ClsCons3* s = g_Lib_ClsCons3();
        s->CampoDevuelto = campo;
        Coleccion cmps;
        QString campoBusqueda;
        QString where;
        s->ConsultaSearch(sql, cmps, {}, campoBusqueda, where, {}, arbol, {});
        return s->ValorDevuelto.toString();
    }

    TestDb db{TestDb::Demo};
    platform::ScriptedPrompt prompt;
    int ventanas = 0;
};
