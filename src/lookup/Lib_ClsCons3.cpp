/*
 * Implements the lookup service: it builds a lookup query from a full SELECT, a stored lookup
 * definition, a fallback statement or a table's own columns, shows it in a modal list or tree
 * window, and copies the window's results into its public fields. The constructor reads the stock
 * and search settings the list window is later handed. ConsultaSearch is the main path and clears
 * its per-call requests when done. CheckOpciones, MenuOpciones and ConsultaDesdeArchivo each show
 * fixed items through opciones. The single instance lives in s_servicio and is reached through
 * g_Lib_ClsCons3.
 */
#include "lookup/Lib_ClsCons3.h"

#include "core/Config.h"
#include "core/LookupFile.h"
#include "platform/Shared.h"
#include "platform/Steps.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/Lib_FrmCons3Tree.h"
#include "lookup/LookupQuery.h"
#include "lookup/ModalWindow.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Prompt.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

// Created on the first g_Lib_ClsCons3 call and dropped by releaseLib_ClsCons3.
platform::Shared<Lib_ClsCons3> s_servicio;

} // namespace

Lib_ClsCons3::Lib_ClsCons3()
{
    CmpsDevueltos = std::make_shared<QVariantList>();
    Valores = std::make_shared<QVariantList>();
    // Each configuration key is read in its own skipOnError call, so each field is set
    // independently of the others.
    platform::skipOnError([&] { MuestraStock = ModGlobal_Cfg(QStringLiteral("MostrarStockenConsultas")); });
    QVariant* niveles[] = {&StkNivel1, &StkNivel2, &StkNivel3, &StkNivel4};
    for (int i = 0; i < 4; ++i) {
        platform::skipOnError([&] {
            const QString v = ModGlobal_Cfg(QStringLiteral("Stk_Nivel") + QString::number(i + 1));
            *niveles[i] = v.isEmpty() ? QVariant(static_cast<qint32>(0)) : QVariant(v);
        });
    }
    platform::skipOnError([&] {
        m_usaConsultaLike = core::flagSi(ModGlobal_Cfg(QStringLiteral("UsaConsultaLike")));
    });
}

Lib_ClsCons3::~Lib_ClsCons3() = default;

namespace {

// The table's columns in their order; nothing when it cannot be read (the database object
// has told the operator).
std::optional<QStringList> columnasDe(const QString& tabla)
{
    QStringList columnas;
    DB_Dll* db = g_DB_Dll();
    platform::Recordset rs;
    // Only the column names are needed, so at most one row is asked for.
    QString texto = QStringLiteral("select top 1 * from ") + tabla;
    // A failed open gives no list, and no recordset is closed.
    if (!db->AbrirRecordset(texto, rs))
        return std::nullopt;
    for (int i = 0; i < rs.fieldCount(); ++i)
        columnas.append(rs.Fields(i).Name());
    db->CierraRecordset(rs);
    return columnas;
}

} // namespace

void Lib_ClsCons3::ConsultaSearch(QString SQL, Coleccion& CmpsDevueltos, const QString& Clave, QString& CampoBusqueda,
                                  QString& Where, const QString& SentenciaOpcional, bool TreeView,
                                  const QString& ValoresDefault)
{
    // No answer this time: the caller must not take the previous lookup's value.
    auto sinRespuesta = [this] {
        // Valores gets a new empty list rather than clearing the old one, so a caller still
        // holding the previous list keeps its contents.
        ValorDevuelto = QString();
        Valores = std::make_shared<QVariantList>();
    };
    // Loads the window and shows it; false, with no answer, when its query did not open: the
    // operator has been told, and an empty window would only be closed again.
    auto mostrarCargada = [&](auto& ventana) {
        if (!ventana.Form_Load()) {
            sinRespuesta();
            return false;
        }
        lookup::mostrarModal(ventana);
        return true;
    };
    // Where is normalised first and written back to the caller's variable, whatever path follows.
    Where = lookup::normalizarWhere(Where);
    // The row limit from TopConsArt is used only by the definition and table paths.
    const int top = lookup::limiteFilas(ModGlobal_Cfg(QStringLiteral("TopConsArt")));
    lookup::ConsultaArmada q;
    // Text containing SELECT in any letter case is treated as a complete statement, and the Where
    // is combined with it.
    if (SQL.contains(QLatin1String("SELECT"), Qt::CaseInsensitive)) {
        q = lookup::armarDesdeSelect(SQL, Where);
        Where = q.where;
    } else {
        // Without the definition file (missing after start-up) the table's own columns serve.
        std::optional<MascaraConsulta> registro;
        // The definition file is consulted only when gUsarMascarasConsultas is set.
        if (gUsarMascarasConsultas)
            registro = lookup::buscarDefinicion(gRutaMascaraConsultas, SQL);
        if (registro) {
            q = lookup::armarDesdeDefinicion(*registro, CampoBusqueda, Where, top);
            // A definition that still needs configuring tells the operator and returns with no
            // answer.
            if (q.faltaConfigurar) {
                platform::prompt().MsgBox(QStringLiteral("Debe configurar la consulta para esta tabla"),
                                          platform::msgstyle::Information, QStringLiteral("Aviso al operador"));
                sinRespuesta();
                return;
            }
        } else if (!SentenciaOpcional.isEmpty()) {
            // The fallback statement is used as given, with the caller's search field.
            q.sql = SentenciaOpcional;
            q.campoBusqueda = CampoBusqueda;
        } else {
            // The table is read for its columns only when necesitaColumnas says so; otherwise an
            // empty list is passed on.
            std::optional<QStringList> columnas = QStringList();
            if (lookup::necesitaColumnas(SQL))
                columnas = columnasDe(SQL);
            if (!columnas) {
                // The operator has been told: a window over the same table would only fail again.
                sinRespuesta();
                return;
            }
            q = lookup::armarDesdeTabla(SQL, *columnas, CampoBusqueda, Where, top);
        }
        // The caller learns the search field settled on; the SELECT path leaves that variable
        // unchanged.
        CampoBusqueda = q.campoBusqueda;
    }

    if (TreeView) {
        // The tree window receives only the query, CampoDevuelto and the check request; Cantidades
        // is left as it was.
        auto ventana = std::make_unique<Lib_FrmCons3Tree>();
        ventana->SQL = q.sql;
        ventana->CampoDevuelto = CampoDevuelto;
        ventana->CheckBoxes = Checks;
        // Valores is null while the window is open; afterwards it holds the window's list, or an
        // empty one when the load failed.
        Valores.reset();
        if (mostrarCargada(*ventana)) {
            ValorDevuelto = ventana->ValorDevuelto;
            Valores = ventana->Valores;
        }
        // Checks applies to one lookup only.
        Checks = false;
    } else {
        auto ventana = std::make_unique<Lib_FrmCons3>();
        ventana->StkNivel1 = StkNivel1;
        ventana->StkNivel2 = StkNivel2;
        ventana->StkNivel3 = StkNivel3;
        ventana->StkNivel4 = StkNivel4;
        ventana->MuestraStock = MuestraStock;
        ventana->CfgUsaConsultaLIKE = m_usaConsultaLike;
        // The list window sorts itself only when the query has no ORDER BY.
        ventana->OrdenarPorLwv = !q.sql.contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive);
        ventana->FiltroInicial = Clave;
        ventana->CampoBusqueda = CampoBusqueda;
        // The connection text is taken from the database object once and reused for later lookups.
        if (gConnString.isEmpty())
            gConnString = g_DB_Dll()->gConnString;
        ventana->SQL = q.sql;
        ventana->gConnString = gConnString;
        ventana->CampoDevuelto = CampoDevuelto;
        ventana->CheckBoxes = Checks;
        ventana->UsaCantidades = UsaCantidades;
        ventana->ValoresDefault = ValoresDefault;
        Valores.reset();
        Cantidades.reset();
        // The caller's collection is shared into the window, which reads its field names on
        // Accept.
        ventana->CmpsDevueltos = CmpsDevueltos;
        // The window is new, so clearing its marks first leaves the ValoresDefault marks of its load standing.
        if (Checks)
            ventana->desmarcarTodo();
        if (mostrarCargada(*ventana)) {
            Valores = ventana->Valores;
            Cantidades = ventana->Cantidades;
            ValorDevuelto = ventana->ValorDevuelto;
        }
        Checks = false;
        // The service already holds the results, so the window's references are dropped before it
        // unloads.
        ventana->CampoDevuelto.clear();
        ventana->Valores.reset();
        ventana->Cantidades.reset();
        ventana->Form_Unload();
    }
    // CampoDevuelto and CmpsDevueltos are used up by each lookup: the caller's collection is
    // emptied and its variable reset, so both must be set again.
    CampoDevuelto.clear();
    if (CmpsDevueltos)
        CmpsDevueltos->clear();
    CmpsDevueltos.reset();
}

// Fills a list window with fixed items instead of a query; Valores is taken only in check mode,
// and the chosen text is returned in both modes.
QString Lib_ClsCons3::opciones(const QString& Titulo, const QStringList& items, bool checks)
{
    auto ventana = std::make_unique<Lib_FrmCons3>();
    ventana->cargarOpciones(Titulo, items, checks);
    lookup::mostrarModal(*ventana);
    if (checks)
        Valores = ventana->Valores;
    const QString elegido = ventana->ValorDevuelto.toString();
    ventana->Form_Unload();
    return elegido;
}

void Lib_ClsCons3::CheckOpciones(const QString& Titulo, const Coleccion& /*CmpsDevueltos*/, const QStringList& Opc)
{
    // The CmpsDevueltos argument is not used, and the result is read from Valores, not from a
    // return value.
    opciones(Titulo, Opc, true);
}

QString Lib_ClsCons3::MenuOpciones(const QString& Titulo, const QStringList& Opc) { return opciones(Titulo, Opc, false); }

QString Lib_ClsCons3::ConsultaDesdeArchivo(const QString& Titulo, const QString& QueArchivo, const QVariant& /*Separador*/)
{
    if (!ModGlobal_ExisteArchivo(QueArchivo)) {
        platform::prompt().MsgBox(QStringLiteral("No existe el archivo ") + QueArchivo
                                  + QStringLiteral(" que desea consultar consulta "));
        return {};
    }
    // Quote marks are removed from the name before opening, so a quoted path opens too.
    QFile f(QString(QueArchivo).remove(QLatin1Char('"')));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString texto = QString::fromLatin1(f.readAll());
    // CR LF and lone CR become LF so any line ending splits, and one final empty line from a
    // closing newline is dropped: a CR LF b CR LF gives a and b.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lineas = texto.split(QLatin1Char('\n'));
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    return opciones(Titulo, lineas, false);
}

Lib_ClsCons3* g_Lib_ClsCons3() { return &s_servicio.get(); }

bool hasLib_ClsCons3() { return s_servicio.exists(); }

void releaseLib_ClsCons3() { s_servicio.release(); }
