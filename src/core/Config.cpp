/*
 * Reads configuration keys from the configuration table and loads them into the shared settings.
 * readConfig is the one reader behind ModGlobal_Cfg (the main connection, only while it is open)
 * and ModGlobal_CfgQV (the auxiliary connection). GrabaCfgQV updates a key, or inserts it, on the
 * auxiliary connection. LeerConfiguracion runs each read in its own skipped step, so a failing
 * read leaves that setting as it was and the rest continue; the small converters in core turn the
 * raw texts into flags and numbers.
 */
#include "core/Config.h"

#include "core/CoreSettings.h"
#include "core/ErrorHandler.h"
#include "core/Globals.h"
#include "core/Numbers.h"
#include "data/DB_Dll.h"
#include "data/DbTexts.h"
#include "data/Globals.h"
#include "platform/ado/Recordset.h"
#include "platform/Steps.h"
#include "platform/utillib/LibUtilidades.h"

#include <cmath>
#include <functional>

using platform::LibUtilidades;

namespace core {

// Matches exactly "SI" in any case; " SI" with blanks is false here but true for flagSiTrim.
bool flagSi(const QString& v) { return v.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0; }
bool flagSiTrim(const QString& v) { return flagSi(v.trimmed()); }
// True unless the value is blank or exactly "NO". The NO comparison uses the untrimmed text, so
// "no" is false but "NO " is true.
bool flagNoOff(const QString& v)
{
    return !(v.trimmed().isEmpty() || v.compare(QLatin1String("NO"), Qt::CaseInsensitive) == 0);
}
// Unlike flagNoOff, a blank value counts as yes; only "NO" (trimmed, any case) is false.
bool flagNotNo(const QString& v) { return v.trimmed().compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0; }
// A value that toInt16 cannot give yields 0.
std::int16_t wholeNumber(const QString& v) { return toInt16(leadingNumber(v)).value_or(0); }
std::int32_t colourValue(const QString& v) { return toInt32(LibUtilidades::ValorNumerico(v)).value_or(0); }
double amountValue(const QString& v)
{
    // Rounds to four decimals: 12.345678 becomes 12.3457.
    return std::round(LibUtilidades::ValorNumerico(v.trimmed()) * 10000.0) / 10000.0;
}

bool isSalesProgram(const QString& executable)
{
    static const QStringList sales = {
        QStringLiteral("FACTURACION"), QStringLiteral("VENTAS"),      QStringLiteral("PEDIDOS"),
        QStringLiteral("REMITOS"),     QStringLiteral("PRESUPUESTOS"), QStringLiteral("PUNTOVENTA"),
        QStringLiteral("MOSTRADOR"),   QStringLiteral("COBRANZAS"),    QStringLiteral("PROFORMAS"),
    };
    // The executable name is checked against these nine names through EstaEnLista.
    return LibUtilidades::EstaEnLista(executable, sales);
}

} // namespace core

namespace {

// The configuration table of every statement here; a run that never named one uses the suite's.
const QString& tablaConfiguracion()
{
    // A blank table name is replaced on first use and stays stored in settings.
    if (settings().g_TablaConfiguracion.trimmed().isEmpty())
        settings().g_TablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
    return settings().g_TablaConfiguracion;
}

// Reads a key on the given object; the Cfg routines act only on Ignore.
QString readConfig(DB_Dll* db, const QString& routine, const QString& clave, QString& valorAux)
{
    const QString key = clave.trimmed();
    QString sql = QStringLiteral("SELECT VALOR, valoraux FROM ") + tablaConfiguracion() +
                  QStringLiteral(" with(nolock)  WHERE CLAVE = '") + dbtexts::comillas(key) + QStringLiteral("'");
    // For these two keys the whole statement is upper-cased, the quoted key value included.
    if (key == QLatin1String("[FECHA HASTA]") || key == QLatin1String("[FECHA DESDE]"))
        sql = sql.toUpper();

    QString result;
    platform::Recordset rs;
    // Only Ignore goes on: Retry leaves here as well.
    platform::Steps steps(routine, platform::OnError::IgnoreOnly, [](const platform::ErrorInfo& e, const QString& r) {
        return ModGlobal_ManejarError(e, std::nullopt, r);
    });
    bool opened = false;
    // leave closes the recordset whatever state the read stopped in and returns an empty text, so
    // a caller cannot tell a failure from an empty value.
    auto leave = [&] {
        // The read is left anyway: a recordset that will not close is no further news.
        platform::skipOnError([&] { db->CierraRecordset(rs); });
        return QString();
    };
    if (!steps.run([&] { opened = db->AbrirRecordset(sql, rs, nullptr, platform::adOpenForwardOnly,
                                                      platform::adLockReadOnly, -1, true); }))
        return leave();
    if (!opened)
        return leave();  // the data layer already told the operator
    bool empty = true;
    // On a freshly opened recordset, BOF means there is no row for the key.
    if (!steps.run([&] { empty = rs.BOF(); }))
        return leave();
    if (empty) {
        // A missing key returns a single blank, not an empty text, and clears valorAux; callers
        // that trim see it as empty.
        result = QStringLiteral(" ");
        valorAux.clear();
    } else {
        if (!steps.run([&] { result = LibUtilidades::ValorTexto(rs.Fields(QStringLiteral("Valor"))); }))
            return leave();
        if (!steps.run([&] { valorAux = LibUtilidades::ValorTexto(rs.Fields(QStringLiteral("ValorAux"))); }))
            return leave();
    }
    if (!steps.run([&] { db->CierraRecordset(rs); }))
        return leave();
    // A THEME key that is blank or missing reads as "1".
    if (key.compare(QLatin1String("THEME"), Qt::CaseInsensitive) == 0 && result.trimmed().isEmpty())
        result = QStringLiteral("1");
    return result;
}

} // namespace

QString ModGlobal_Cfg(const QString& clave, QString& valorAux)
{
    // While the main connection is closed the read is skipped and an empty text is returned; CfgQV
    // has no such check.
    if (!g_DB_Dll()->gOpenFlag)
        return {};
    return readConfig(g_DB_Dll(), QStringLiteral("Cfg"), clave, valorAux);
}

QString ModGlobal_Cfg(const QString& clave)
{
    QString aux;
    return ModGlobal_Cfg(clave, aux);
}

QString ModGlobal_CfgQV(const QString& clave, QString& valorAux)
{
    return readConfig(g_DB_Auxiliar(), QStringLiteral("CfgQV"), clave, valorAux);
}

QString ModGlobal_CfgQV(const QString& clave)
{
    QString aux;
    return ModGlobal_CfgQV(clave, aux);
}

void ModGlobal_GrabaCfgQV(const QString& clave, const QVariant& valor, const QString& valorAux, bool politicaNegocio,
                          const QString& grupo, bool recortarValor)
{
    DB_Dll* db = g_DB_Auxiliar();
    const QString sql = QStringLiteral("SELECT * FROM ") + tablaConfiguracion() +
                        QStringLiteral(" with(nolock)  WHERE CLAVE = '") + dbtexts::comillas(clave) + QStringLiteral("'");
    platform::Recordset rs;
    // Every failing step is skipped and the next one runs.
    platform::Steps pasos(QStringLiteral("GrabaCfgQV"), platform::OnError::SkipAll);
    // The result of run is discarded, so every later step runs even after an earlier one failed.
    auto step = [&pasos](auto&& f) { pasos.run(f); };
    bool opened = false;
    step([&] { opened = db->AbrirRecordset(sql, rs, db->gCnn.get(), platform::adOpenDynamic,
                                          platform::adLockOptimistic, -1, true); });
    // Without an open recordset nothing is written.
    if (!opened)
        return;
    step([&] {
        // When no row has the key a new one is added; otherwise the first existing row is edited.
        if (rs.BOF() && rs.EOF())
            rs.AddNew();
        else
            rs.MoveFirst();
    });
    step([&] { rs.Fields(QStringLiteral("Grupo")).setValue(LibUtilidades::ValorTexto(grupo)); });
    step([&] { rs.Fields(QStringLiteral("Clave")).setValue(clave.trimmed().toUpper()); });
    step([&] {
        QString v = LibUtilidades::ValorTexto(valor);
        rs.Fields(QStringLiteral("Valor")).setValue(recortarValor ? v.trimmed() : v);
    });
    step([&] { rs.Fields(QStringLiteral("PoliticaNegocio")).setValue(politicaNegocio ? 1 : 0); });
    // An empty valorAux leaves ValorAux unchanged on an existing row.
    step([&] {
        if (!valorAux.isEmpty())
            rs.Fields(QStringLiteral("ValorAux")).setValue(valorAux.trimmed());
    });
    step([&] { rs.Update(); });
    step([&] { db->CierraRecordset(rs); });
}

void ModGlobal_LeerConfiguracion(const QString& carpeta)
{
    using namespace core;
    // Every failing read is skipped: the setting keeps its value.
    platform::Steps pasos(QStringLiteral("LeerConfiguracion"), platform::OnError::SkipAll);
    auto step = [&pasos](const std::function<void()>& f) { pasos.run(f); };
    auto cfg = [](const char* key) { return ModGlobal_Cfg(QString::fromLatin1(key)); };

    // The table name is set before any read, so tablaConfiguracion returns it for every cfg call
    // below.
    settings().g_TablaConfiguracion = QStringLiteral("ta_configuracion");

    step([&] { settings().g_MostrarStockenConsultas = flagSi(LibUtilidades::ValorTexto(cfg("MostrarStockenConsultas"))); });
    step([&] { settings().g_TituloClientes = cfg("TituloClientes").trimmed(); });
    step([&] { settings().g_TituloProveedores = cfg("TituloProveedores").trimmed(); });
    // Not a read, so it is set outside a step.
    settings().g_ArchivoTareas = carpeta + QStringLiteral("QVDOCTareas.zrk");
    step([&] { settings().g_ExigeClaveConsultaLikeArticulos = flagSi(cfg("EXIGECLAVECONSULTALIKEARTICULOS")); });
    step([&] { settings().g_UsaConsultaLike = flagSi(cfg("UsaConsultaLike")); });
    step([&] { settings().g_CantidadDecimales = cfg("CantidadDecimales"); });
    step([&] { settings().g_SS_Confidencialidad = flagSi(cfg("SS_CONFIDENCIALIDAD")); });
    // Runs after CantidadDecimales was read. For sales programs a positive CantidadDecimalesVentas
    // overrides it; a 0 or blank value keeps the general one.
    step([&] {
        if (isSalesProgram(executableName())) {
            const QString v = cfg("CantidadDecimalesVentas");
            if (leadingNumber(v) > 0)
                settings().g_CantidadDecimales = v;
        }
    });
    step([&] { settings().g_UsaMultilesMonedas = flagSi(cfg("UsaMultilesMonedas")); });
    step([&] { settings().g_UsaFacturaProforma = flagSi(cfg("UsaFacturaProforma")); });
    step([&] { settings().g_UsaCCosto = flagSi(cfg("USACCOSTO")); });
    step([&] { settings().g_UsaStkStockUdKg = flagSi(cfg("USA_STK_STOCK_UDKG")); });
    // The inner steps run through the same Steps object, so a failure while reading the row still
    // lets the recordset be closed.
    step([&] {
        const QString sql = QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = '") +
                            dbtexts::comillas(settings().g_UsuarioLogeado) + QStringLiteral("'");
        platform::Recordset rs;
        if (g_DB_Dll()->AbrirRecordset(sql, rs, nullptr, platform::adOpenForwardOnly, platform::adLockReadOnly, -1, true)) {
            step([&] {
                if (!(rs.BOF() && rs.EOF())) {
                    settings().g_UNegocio = LibUtilidades::ValorTexto(rs.Fields(QStringLiteral("UNegocio")));
                    // verproforma can only turn the proforma off, since it is read only when the
                    // configuration already enabled it. A text value counts as yes when it is a
                    // nonzero number or "true".
                    if (settings().g_UsaFacturaProforma) {
                        const QVariant v = rs.Fields(QStringLiteral("verproforma")).Value();
                        settings().g_UsaFacturaProforma = v.typeId() == QMetaType::QString
                                                   ? LibUtilidades::ValorNumerico(v.toString()) != 0 ||
                                                         v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                                                   : v.toBool();
                    }
                }
            });
            step([&] { g_DB_Dll()->CierraRecordset(rs); });
        }
    });
    // The default business unit, used when the user row was missing or had none.
    if (settings().g_UNegocio.isEmpty())
        settings().g_UNegocio = QStringLiteral("   1");
    step([&] { settings().g_UnidadDeMedidaM3 = cfg("UNIDADDEMEDIDA_M3").trimmed(); });
    step([&] { settings().g_UnidadDeMedidaBL = cfg("UNIDADDEMEDIDA_BL").trimmed(); });
    step([&] { settings().g_UnidadDeMedidaKG = cfg("UNIDADDEMEDIDA_KG").trimmed(); });
    step([&] { settings().g_Periodo = wholeNumber(cfg("PERIODO")); });
    step([&] { settings().g_RazonSocialPorUneg = flagSiTrim(cfg("RazonSocialPorUneg")); });
    step([&] { settings().g_ValidaCodigoBarra = flagSiTrim(cfg("VALIDACODIGOBARRA")); });
    step([&] { settings().g_ColorFondo = colourValue(cfg("CFondo")); });
    // A zero or unreadable background colour falls back to 0xFFFF00.
    if (settings().g_ColorFondo == 0)
        settings().g_ColorFondo = 0xFFFF00;
    step([&] { settings().g_ColorLetra = colourValue(cfg("CLetra")); });
    step([&] { settings().g_ModuloOrdenDeTrabajo = flagNotNo(cfg("ModuloOrdenDeTrabajo")); });
    step([&] { settings().g_V_ModificaCPrecio = flagNoOff(cfg("V_ModificaCPrecio")); });
    step([&] { settings().g_C_ModificaCPrecio = flagNoOff(cfg("C_ModificaCPrecio")); });
    step([&] { settings().g_Maderera = flagNoOff(cfg("MADERERA")); });
    step([&] { settings().g_MadTiras = cfg("MAD_TIRAS").trimmed(); });
    step([&] { settings().g_MadP2 = cfg("MAD_P2").trimmed(); });
    step([&] { settings().g_MadML = cfg("MAD_ML").trimmed(); });
    step([&] { settings().g_MadM2 = cfg("MAD_M2").trimmed(); });
    step([&] { settings().g_MadHojas = cfg("MAD_HOJAS").trimmed(); });
    step([&] { settings().g_MadMLP2 = cfg("MAD_ML_P2").trimmed(); });
    step([&] { settings().g_MadM2P2 = cfg("MAD_M2_P2").trimmed(); });
    step([&] { settings().g_MadMLM2 = cfg("MAD_ML_M2").trimmed(); });
    step([&] { settings().g_CuentaCtroDist = cfg("CuentaCtroDist").trimmed(); });
    step([&] { settings().g_MaxDto = amountValue(cfg("MaxDto")); });
    step([&] { settings().g_MaxDtoProforma = amountValue(cfg("MaxDtoProforma")); });
    step([&] { settings().g_PideClaveStockNeg = flagNoOff(cfg("PideClave_StockNeg")); });
    step([&] { settings().g_PideClaveMarkUpBase = flagNoOff(cfg("PideClave_MarkUpBase")); });
    step([&] { settings().g_PideClaveLimiteCredito = flagNoOff(cfg("PideClave_LimiteCredito")); });
    step([&] { settings().g_SS_BloqueoActivo = flagSi(cfg("SS_BloqueoActivo")); });
    step([&] { settings().g_UtilizarFechaDia = flagSi(cfg("UTILIZARFECHADIA")); });
    step([&] { settings().g_AsignacionAutomaticaDeLoteING = flagSi(cfg("AsignacionAutomaticaDeLoteING")); });
    step([&] { settings().g_AsignacionAutomaticaDeLoteINGOP = flagSi(cfg("AsignacionAutomaticaDeLoteINGOP")); });
    step([&] {
        // CONDIVA is read as the fallback when CONDIVAEMPRESA gives 0.
        settings().g_CondIvaEmpresa = wholeNumber(cfg("CONDIVAEMPRESA"));
        if (settings().g_CondIvaEmpresa == 0)
            settings().g_CondIvaEmpresa = wholeNumber(cfg("CONDIVA"));
    });
    // If both reads gave 0 or failed, the condition is set to 1.
    if (settings().g_CondIvaEmpresa == 0)
        settings().g_CondIvaEmpresa = 1;
    step([&] {
        // A blank Top_Default becomes "1000".
        settings().g_TopDefault = cfg("Top_Default");
        if (settings().g_TopDefault.trimmed().isEmpty())
            settings().g_TopDefault = QStringLiteral("1000");
    });
}
