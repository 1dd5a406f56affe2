#include "grid/ModExportarExcel.h"

#include "core/Dll_Display.h"
#include "core/ServerDate.h"
#include "core/TareaLarga.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "grid/ExcelCeldas.h"
#include "grid/GridSql.h"
#include "grid/XlsxHoja.h"
#include "platform/ado/ForwardReader.h"
#include "platform/ui/Prompt.h"
#include "platform/Steps.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>

#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <vector>

namespace grid::excel {

namespace {

const QString kAviso = QStringLiteral("Aviso al Usuario");
const QString kParcial = QStringLiteral(".parcial");
const QString kPrefijoVista = QStringLiteral("Exportacion_");  // the previews in the temporary folder

// The partial workbooks "<prefijo>*.<process>.parcial" in carpeta whose process is gone.
void borrarParciales(const QDir& carpeta, const QString& prefijo)
{
    // The prefix is compared as it stands: a workbook's name may hold what a
    // name pattern reads as wildcards ("stock [1].xlsx").
    const QStringList parciales = carpeta.entryList({QLatin1Char('*') + kParcial}, QDir::Files | QDir::Hidden);
    for (const QString& nombre : parciales) {
        if (!nombre.startsWith(prefijo))
            continue;
        const QString sinParcial = nombre.chopped(kParcial.size());
        bool ok = false;
        const qint64 proceso = sinParcial.mid(sinParcial.lastIndexOf(QLatin1Char('.')) + 1).toLongLong(&ok);
        if (!ok || proceso <= 0 || proceso == QCoreApplication::applicationPid())
            continue;
        if (::kill(static_cast<pid_t>(proceso), 0) == 0 || errno == EPERM)
            continue;  // still writing it
        QFile::remove(carpeta.filePath(nombre));
    }
}

// The widths fitted to what the columns hold, taken at the last date written
// (until then the columns keep the widths of their fields).
class AnchosContenido {
public:
    explicit AnchosContenido(int columnas) : m_actual(static_cast<size_t>(columnas), 0.0) {}
    void celda(int col, double caracteres)
    {
        if (col >= 0 && col < static_cast<int>(m_actual.size()) && caracteres > m_actual[static_cast<size_t>(col)])
            m_actual[static_cast<size_t>(col)] = caracteres;
    }
    // A title's text, in its 16-point bold letters beside the body's 11-point ones.
    void celdaTitulo(int col, const QString& texto) { celda(col, texto.size() * 16.0 / 11.0 * 1.1); }
    void ajustar() { m_ajustados = m_actual; }
    const std::optional<std::vector<double>>& ajustados() const { return m_ajustados; }

private:
    std::vector<double> m_actual;
    std::optional<std::vector<double>> m_ajustados;
};

class Exportacion {
public:
    explicit Exportacion(const Opciones& o) : m_o(o), m_db(o.db ? o.db : g_DB_Dll()) {}
    Exportacion(const Exportacion&) = delete;
    Exportacion& operator=(const Exportacion&) = delete;

    // An export that ends before its workbook is done (a read the engine fails, which
    // goes on to the caller's error handling, or a close of the window) leaves neither
    // the banner up nor its partial workbook (terminar has already renamed or removed
    // it otherwise).
    ~Exportacion()
    {
        if (!m_hoja || !m_r.archivo.isEmpty())
            return;
        if (m_cartel)
            m_cartel->CartelCerrar();
        m_hoja->descartar();
        QFile::remove(m_escrito);
    }

    Resultado correr()
    {
        // A close of the window meanwhile ends the export and drops its workbook.
        const core::TareaLarga tarea([this] { m_cerrando = true; });
        if (!contarYAbrir() || !m_lector.next())
            return m_r;  // no rows: nothing at all
        armarCampos();
        if (!crearLibro())
            return m_r;
        escribirEncabezado();
        m_cartel = m_o.cartel ? m_o.cartel : &g_Dll_Display();
        m_cartel->CartelInicio(QStringLiteral("Exportando a Excel"), true);
        escribirFilas();
        if (m_cerrando) {
            // The program is ending: no workbook, nothing opened, no box (the destructor
            // closes the banner and removes the partial file).
            m_r.cancelado = true;
            return m_r;
        }
        if (!m_r.cancelado && !m_r.incompleto)
            escribirTotales();
        terminar();
        return m_r;
    }

private:
    int avisar(const platform::ErrorInfo& e, const QString& rutina)
    {
        return m_db->TratamientoErrores(e, std::nullopt, rutina);
    }

    bool contarYAbrir()
    {
        // The server date and the count first: some servers run one statement at a time.
        if (!m_o.titulo.isEmpty())
            m_fechaTitulo = ModGlobal_FechaServidor().toString(QStringLiteral("dd/MM"));
        if (m_o.total >= 0) {
            m_r.total = m_o.total;
        } else {
            platform::Recordset cuenta;
            if (!m_db->AbrirRecordset(countWrapper(m_o.sentenciaSQL, m_db->gCnn->engine()), cuenta))
                return false;
            if (!cuenta.BOF() && !cuenta.EOF())
                m_r.total = cuenta.Fields(0).Value().toLongLong();
            m_db->CierraRecordset(cuenta);
        }

        QString texto = m_db->SS_TSinonimos(m_o.sentenciaSQL);
        platform::Steps pasos(QStringLiteral("AbrirRecordset"),
                              [this](const platform::ErrorInfo& e, const QString& r) { return avisar(e, r); });
        pasos.run([&] { m_lector.open(m_db->ORACLE_Dicc(texto), *m_db->gCnn); });
        return m_lector.isOpen();
    }

    void armarCampos()
    {
        const QHash<QString, int> declarados = tiposDeclarados();
        const QList<platform::Field>& campos = m_lector.fields();
        for (int i = 0; i < campos.size(); ++i) {
            if (campos.at(i).Name() == QLatin1String("ID"))
                continue;  // the key is never exported
            m_indices.push_back(i);
            m_nombres << campos.at(i).Name();
            m_tipos.push_back(declarados.value(campos.at(i).Name(), campos.at(i).Type()));
            m_anchosCampos.push_back(anchoCampo(campos.at(i).DefinedSize()));
        }
        m_sumas.assign(m_indices.size(), 0.0);
        m_formatoColumna.assign(m_indices.size(), FormatoNumero::Ninguno);
    }

    // The declared types of consultaTipos's columns by name (those it declares).
    QHash<QString, int> tiposDeclarados()
    {
        QHash<QString, int> tipos;
        if (m_o.consultaTipos.isEmpty())
            return tipos;
        platform::ForwardReader lector;  // opened for its columns only: no row is read
        platform::Steps pasos(QStringLiteral("AbrirRecordset"),
                              [this](const platform::ErrorInfo& e, const QString& r) { return avisar(e, r); });
        pasos.run([&] { lector.open(m_db->SS_TSinonimos(m_o.consultaTipos), *m_db->gCnn); });
        for (const platform::Field& f : lector.fields()) {
            if (f.Type() != platform::adtype::Empty)
                tipos.insert(f.Name(), f.Type());
        }
        return tipos;
    }

    bool crearLibro()
    {
        const bool abrir = m_o.vistaPrevia || m_o.archivo.isEmpty();
        const QDir carpeta = abrir ? QDir::temp() : QFileInfo(m_o.archivo).absoluteDir();
        const QString prefijo =
            abrir ? kPrefijoVista : QStringLiteral(".") + QFileInfo(m_o.archivo).fileName() + QLatin1Char('.');
        borrarParciales(carpeta, prefijo);
        QTemporaryFile tmp(carpeta.filePath(prefijo + QStringLiteral("XXXXXX.")
                                            + QString::number(QCoreApplication::applicationPid()) + kParcial));
        tmp.setAutoRemove(false);
        if (!tmp.open()) {
            fallo(tmp.errorString());
            return false;
        }
        m_escrito = tmp.fileName();
        tmp.close();
        m_hoja.emplace(m_escrito, 2);
        if (!m_hoja->ok()) {
            QFile::remove(m_escrito);
            fallo(QStringLiteral("no se pudo crear el libro"));
            return false;
        }
        m_columnasHoja = std::max(static_cast<int>(m_indices.size()), 2);
        m_contenido.emplace(m_columnasHoja);
        return true;
    }

    void escribirEncabezado()
    {
        const int m = static_cast<int>(m_indices.size());
        int r = 0;
        if (!m_o.titulo.isEmpty()) {
            m_hoja->titulo(r, 1, m_o.titulo);
            m_contenido->celdaTitulo(1, m_o.titulo);
            if (m >= 1) {
                m_hoja->titulo(r, m - 1, m_fechaTitulo);
                m_contenido->celdaTitulo(m - 1, m_fechaTitulo);
            }
            ++r;
        }
        if (!m_o.subtitulo.isEmpty()) {
            m_hoja->titulo(r, 0, m_o.subtitulo);
            m_contenido->celdaTitulo(0, m_o.subtitulo);
            ++r;
        }
        for (int k = 0; k < m; ++k) {
            m_hoja->encabezado(r, k, m_nombres.at(k));
            m_contenido->celda(k, m_nombres.at(k).size() * 1.1);
        }
        m_filaEncabezado = r;
    }

    // Progress before record n; true when the export is to stop (the banner's
    // cancel, or a close of the window). One look at the clock per record: the
    // banner is repainted and events run only when its interval has passed.
    bool progreso(long n)
    {
        if (m_cerrando || m_cartel->CartelCancelado())
            return true;
        if (!m_cartel->CartelDebido())
            return false;
        bool cancelado = false;
        m_cartel->CartelMostrar(cancelado, QStringLiteral("Exportando a Excel"), QStringLiteral("Espere Por Favor"),
                                QString::number(n) + QStringLiteral(" de ") + QString::number(m_r.total));
        return cancelado || m_cerrando;
    }

    void escribirFilas()
    {
        const int m = static_cast<int>(m_indices.size());
        m_fila = m_filaEncabezado;
        do {
            if (m_fila + 1 >= m_o.filasPorHoja) {
                m_r.incompleto = true;
                return;
            }
            if (progreso(m_r.registros + 1)) {
                m_r.cancelado = true;
                if (!m_cerrando) {
                    bool cancelado = false;
                    m_cartel->CartelMostrar(cancelado, std::nullopt, std::nullopt,
                                            QStringLiteral("Cancelada tras %1 registros").arg(m_r.registros));
                    if (QWidget* v = m_cartel->ventana())
                        v->repaint();  // shown while the workbook is finished
                }
                return;
            }
            const int filaHoja = m_fila + 1;
            const bool sombreada = (filaHoja + 1) % 2 == 1;  // odd row as the sheet numbers them
            for (int c = 0; c < m; ++c)
                escribirCelda(filaHoja, c, sombreada);
            ++m_r.registros;
            ++m_fila;
        } while (m_lector.next());
    }

    void escribirCelda(int fila, int c, bool sombreada)
    {
        const size_t k = static_cast<size_t>(c);
        const Celda celda = clasificar(m_lector.field(m_indices[k]).Value(), m_tipos[k], m_nombres.at(c));
        switch (celda.tipo) {
        case Celda::Vacia:
            if (sombreada)
                m_hoja->texto(fila, c, QString(), FormatoNumero::Ninguno, true);
            break;
        case Celda::Numero:
            m_hoja->numero(fila, c, celda.numero, celda.formato, sombreada);
            m_sumas[static_cast<size_t>(c)] += celda.numero;
            break;
        case Celda::Texto:
            m_hoja->texto(fila, c, celda.texto, celda.formato, sombreada);
            break;
        case Celda::Fecha:
            m_hoja->fecha(fila, c, celda.fecha, celda.formato, sombreada);
            break;
        }
        m_contenido->celda(c, caracteresVisibles(celda));
        if (celda.tipo == Celda::Fecha) {
            // A date formats its whole column and fits every column to what it holds so far.
            m_formatoColumna[static_cast<size_t>(c)] = celda.formato;
            m_contenido->ajustar();
        }
    }

    void escribirTotales()
    {
        const int primera = m_filaEncabezado + 2;  // as the sheet numbers rows
        const int ultima = m_fila + 1;
        if (m_fila + 1 >= m_o.filasPorHoja)
            return;
        for (const QString& pieza : m_o.columnasTotal.split(QLatin1Char(','))) {
            for (int k = 0; k < static_cast<int>(m_indices.size()); ++k) {
                if (m_nombres.at(k) != pieza)
                    continue;
                const QString l = LetraColumna(k);
                if (l.isEmpty())
                    continue;  // no letters past the 52nd column: no formula that would sum whole rows
                m_hoja->formulaTotal(m_fila + 1, k,
                                     QStringLiteral("=SUM(") + l + QString::number(primera) + QLatin1Char(':') + l
                                         + QString::number(ultima) + QLatin1Char(')'),
                                     m_sumas[static_cast<size_t>(k)]);
            }
        }
    }

    void terminar()
    {
        for (int k = 0; k < m_columnasHoja; ++k) {
            const FormatoNumero fmt =
                k < static_cast<int>(m_formatoColumna.size()) ? m_formatoColumna[static_cast<size_t>(k)] : FormatoNumero::Ninguno;
            if (m_contenido->ajustados()) {
                const double c = (*m_contenido->ajustados())[static_cast<size_t>(k)];
                if (c > 0)
                    m_hoja->ancho(k, anchoAjustado(c), fmt);
            } else if (k < static_cast<int>(m_anchosCampos.size())) {
                m_hoja->ancho(k, m_anchosCampos[static_cast<size_t>(k)], fmt);
            }
        }
        const QString error = m_hoja->cerrar();
        m_cartel->CartelCerrar();
        if (!error.isEmpty()) {
            QFile::remove(m_escrito);
            fallo(error);
            return;
        }
        if (m_r.incompleto) {
            platform::prompt().MsgBox(QStringLiteral("La consulta tiene %1 registros y una hoja de Excel admite %2 filas: "
                                                     "se exportaron solo los primeros %3.")
                                          .arg(m_r.total)
                                          .arg(m_o.filasPorHoja)
                                          .arg(m_r.registros),
                                      platform::msgstyle::Information, kAviso);
        }
        if (m_cerrando)
            return;  // closed while the box above was up: the destructor drops the workbook
        if (m_o.vistaPrevia || m_o.archivo.isEmpty()) {
            // "<prefijo><unico>.<process>.parcial" becomes "<prefijo><unico>.xlsx".
            const QString sinParcial = m_escrito.chopped(kParcial.size());
            const QString libro = sinParcial.left(sinParcial.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".xlsx");
            if (!QFile::rename(m_escrito, libro)) {
                QFile::remove(m_escrito);
                fallo(QStringLiteral("no se pudo dar su nombre al libro ") + libro);
                return;
            }
            m_r.archivo = libro;
            // Told when the desktop's opener has ended in failure; the window is not held meanwhile.
            platform::prompt().OpenDocument(libro, [libro](bool abierto) {
                if (!abierto)
                    platform::prompt().MsgBox(QStringLiteral("No se pudo abrir el libro de Excel: ") + libro,
                                              platform::msgstyle::Exclamation, kAviso);
            });
            return;
        }
        std::error_code ec;
        std::filesystem::rename(m_escrito.toStdString(), m_o.archivo.toStdString(), ec);
        if (ec) {
            QFile::remove(m_escrito);
            fallo(QString::fromStdString(ec.message()));
            return;
        }
        m_r.archivo = m_o.archivo;
    }

    void fallo(const QString& motivo)
    {
        m_r.error = motivo;
        platform::prompt().MsgBox(QStringLiteral("No se pudo grabar el libro de Excel: ") + motivo,
                                  platform::msgstyle::Critical, kAviso);
    }

    const Opciones& m_o;
    DB_Dll* m_db;
    Resultado m_r;
    platform::ForwardReader m_lector;
    QString m_fechaTitulo;
    std::vector<int> m_indices;
    QStringList m_nombres;
    std::vector<int> m_tipos;  // the ADO type each column is classified by
    std::vector<double> m_anchosCampos;  // each field's own width, until a date fits them to their contents
    std::vector<double> m_sumas;
    std::vector<FormatoNumero> m_formatoColumna;
    std::optional<XlsxHoja> m_hoja;
    std::optional<AnchosContenido> m_contenido;
    QString m_escrito;
    int m_columnasHoja = 0;
    int m_filaEncabezado = 0;
    int m_fila = 0;
    Dll_Display* m_cartel = nullptr;
    bool m_cerrando = false;  // the window is closing
};

} // namespace

Resultado exportar(const Opciones& opciones)
{
    return Exportacion(opciones).correr();
}

void borrarVistasHuerfanas()
{
    borrarParciales(QDir::temp(), kPrefijoVista);
}

} // namespace grid::excel

void ModExportarExcel_ExportarExcel(const QString& sentenciaSQL, int vistaPrevia, const QString& titulo,
                                    const QString& subtitulo, const QString& archivo, QWidget* /*progreso*/,
                                    double /*sinUso*/, const QString& columnasTotal)
{
    grid::excel::Opciones o;
    o.sentenciaSQL = sentenciaSQL;
    o.vistaPrevia = vistaPrevia != 0;
    o.titulo = titulo;
    o.subtitulo = subtitulo;
    o.archivo = archivo;
    o.columnasTotal = columnasTotal;
    grid::excel::exportar(o);
}
