#include "data/frmAcceso.h"

#include "data/ConnectionDialog.h"
#include "data/DB_Dll.h"
#include "data/DbTexts.h"
#include "data/Globals.h"
#include "data/SavedConnections.h"
#include "platform/ado/Connection.h"
#include "platform/ui/Prompt.h"
#include "platform/utillib/Globals.h"
#include "platform/utillib/LibUtilidades.h"
#include "platform/utillib/ProgramFolder.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

using platform::prompt;

constexpr int puertoHabitual = 1433;

// Errors the register command passes over: the step after them runs as usual.
bool errorIgnorado(long numero)
{
    constexpr long ignorados[] = {platform::adoerr::ObjectClosed, static_cast<long>(static_cast<int>(0x80070420)),
                                  1056, 440, 20480};
    for (long n : ignorados)
        if (n == numero)
            return true;
    return false;
}

// The register command's answer to a failing step: the numbers it passes over go
// on silently; any other error is shown in its box, and the command goes on all
// the same (the registration program, the list), as it always did.
int errorDeRegistro(const platform::ErrorInfo& err, const QString& /*rutina*/)
{
    if (platform::LibUtilidades::esErrorDeClave(err)) {
        // Not the server's fault: the box says what is wrong with the key file.
        prompt().MsgBox(err.Description, platform::msgstyle::Critical, QStringLiteral("AVISO AL OPERADOR"));
        return platform::vbIgnore;
    }
    if (!errorIgnorado(err.Number)) {
        const QString numero = err.Number >= 0 ? QStringLiteral(" ") + QString::number(err.Number)
                                               : QString::number(err.Number);
        prompt().MsgBox(QStringLiteral("SQL Server start failed.  ") + QStringLiteral("\r") +
                            QStringLiteral("SQL-DMO error:  ") + numero + QStringLiteral(" ") +
                            textoMostrable(err.Description),
                        0, QString());
    }
    return platform::vbIgnore;
}

// The dialog that is already on screen, as the database object's retry path sees it
// while "Registrar" tries the typed values: asked again, it answers with the same
// boxes instead of opening a second dialog over the first.
class DialogoEnCurso : public data::ConnectionDialog {
public:
    explicit DialogoEnCurso(frmAcceso& f) : m_f(f) {}
    bool exec(data::ConnectionDialogValues& v) override
    {
        v.dbName = m_f.TxtDbName->text();
        v.servidor = m_f.servidorConPuerto();
        v.userId = m_f.TxtUserId->text();
        v.userPassword = m_f.TxtUserPassword->text();
        v.plataforma = 0;  // the test is always a SQL Server one
        return true;
    }

private:
    frmAcceso& m_f;
};

QLineEdit* caja(QWidget* padre, const char* nombre, const QString& texto, const QString& ayuda)
{
    auto* t = new QLineEdit(texto, padre);
    t->setObjectName(QLatin1String(nombre));
    t->setMinimumWidth(280);  // the prompts read whole
    t->setToolTip(ayuda);
    return t;
}

QPushButton* boton(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QLatin1String(nombre));
    // Enter presses the button that has the focus, as on the suite's Windows stations.
    b->setAutoDefault(true);
    return b;
}

// Keys pressed in the list that pick its entry. Moving on with Tab or Shift+Tab, or a
// modifier pressed alone, picks nothing: it would overwrite what was typed in the boxes
// with the selected entry and empty the user and password.
bool eligeEntrada(const QKeyEvent& e)
{
    switch (e.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        return false;
    default:
        return true;
    }
}

} // namespace

frmAcceso::frmAcceso(platform::ErrorHandler listErrors, QWidget* parent)
    : QDialog(parent), m_listErrors(std::move(listErrors))
{
    construirControles();
    Form_Load();
}

frmAcceso::~frmAcceso() = default;

void frmAcceso::construirControles()
{
    setObjectName(QStringLiteral("frmAcceso"));
    setWindowTitle(QStringLiteral("Control de Acceso"));
    setModal(true);

    for (int i = 0; i < 2; ++i) {
        auto* l = new QLabel(i == 0 ? QStringLiteral("Complete los datos de conexion")
                                    : QStringLiteral("Conexiones registradas"),
                             this);
        l->setObjectName(QStringLiteral("Label1"));
        l->setProperty("index", i);
        Label1.append(l);
    }
    framAcceso = new QGroupBox(this);
    framAcceso->setObjectName(QStringLiteral("framAcceso"));
    TxtUserId = caja(framAcceso, "TxtUserId", QString(), QStringLiteral("Ingrese el nombre de usuario"));
    TxtUserPassword = caja(framAcceso, "TxtUserPassword", QString(), QStringLiteral("Ingrese la contraseña"));
    TxtUserPassword->setEchoMode(QLineEdit::Password);
    TxtDbName = caja(framAcceso, "TxtDbName", QString(), QStringLiteral("ingrese el nombre de la base de datos"));
    TxtServidor =
        caja(framAcceso, "TxtServidor", QString(), QStringLiteral("ingrese el nombre del servidor e instancia"));
    TxtPuerto = caja(framAcceso, "TxtPuerto", QString::number(puertoHabitual), QStringLiteral("Ingrese el Puerto "));
    TxtPuerto->setValidator(new QIntValidator(1, 65535, TxtPuerto));
    CboPlataformaDB = new QComboBox(framAcceso);
    CboPlataformaDB->setObjectName(QStringLiteral("CboPlataformaDB"));
    CboPlataformaDB->addItems({QStringLiteral("SQL Server"), QStringLiteral("ORACLE")});

    auto* formulario = new QFormLayout(framAcceso);
    formulario->addRow(QStringLiteral("Usuario"), TxtUserId);
    formulario->addRow(QStringLiteral("Contraseña"), TxtUserPassword);
    formulario->addRow(QStringLiteral("Base de datos"), TxtDbName);
    formulario->addRow(QStringLiteral("Servidor"), TxtServidor);
    formulario->addRow(QStringLiteral("Puerto"), TxtPuerto);
    formulario->addRow(QStringLiteral("Plataforma"), CboPlataformaDB);

    lstBases = new QListWidget(this);
    lstBases->setObjectName(QStringLiteral("lstBases"));
    lstBases->installEventFilter(this);

    bcAceptar = boton(this, "bcAceptar", QStringLiteral("Aceptar"));
    bcCancelar = boton(this, "bcCancelar", QStringLiteral("Cancelar"));
    CmdRegistrar = boton(this, "CmdRegistrar", QStringLiteral("Registrar"));
    CmdLineaComando = boton(this, "CmdLineaComando", QStringLiteral("Crear Acceso Directo"));
    // The operators work by keyboard: Enter in a box accepts, as Esc cancels.
    bcAceptar->setDefault(true);

    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(Label1[0]);
    izquierda->addWidget(framAcceso);
    izquierda->addStretch();
    auto* derecha = new QVBoxLayout;
    derecha->addWidget(Label1[1]);
    derecha->addWidget(lstBases);
    auto* botones = new QGridLayout;
    botones->addWidget(CmdRegistrar, 0, 0);
    botones->addWidget(CmdLineaComando, 0, 1);
    botones->addWidget(bcAceptar, 1, 0);
    botones->addWidget(bcCancelar, 1, 1);
    derecha->addLayout(botones);
    auto* todo = new QGridLayout(this);
    todo->addLayout(izquierda, 0, 0);
    todo->addLayout(derecha, 0, 1);

    setTabOrder(TxtUserId, TxtUserPassword);
    setTabOrder(TxtUserPassword, TxtDbName);
    setTabOrder(TxtDbName, TxtServidor);
    setTabOrder(TxtServidor, TxtPuerto);

    connect(bcAceptar, &QPushButton::clicked, this, [this] { bcAceptar_Click(); });
    connect(bcCancelar, &QPushButton::clicked, this, [this] { bcCancelar_Click(); });
    connect(CmdRegistrar, &QPushButton::clicked, this, [this] { CmdRegistrar_Click(); });
    connect(CmdLineaComando, &QPushButton::clicked, this, [this] { CmdLineaComando_Click(); });
    connect(lstBases, &QListWidget::currentRowChanged, this, [this] { lstBases_Click(); });
    connect(lstBases, &QListWidget::itemClicked, this, [this] { lstBases_Click(); });
    connect(lstBases, &QListWidget::itemDoubleClicked, this, [this] { lstBases_DblClick(); });
}

void frmAcceso::Form_Load()
{
    llenarlist();
    for (QLineEdit* t : {TxtUserId, TxtUserPassword, TxtDbName, TxtServidor})
        MensajeInicial(t);
}

void frmAcceso::MensajeInicial(QLineEdit* ObjTxt)
{
    const QString nombre = ObjTxt->objectName();
    QString aviso;
    if (nombre == QLatin1String("TxtUserId"))
        aviso = QStringLiteral("Ingrese el usuario");
    else if (nombre == QLatin1String("TxtDbName"))
        aviso = QStringLiteral("ingrese el nombre de la base de datos");
    else if (nombre == QLatin1String("TxtServidor"))
        aviso = QStringLiteral("ingrese el nombre del servidor e instancia");
    ObjTxt->setPlaceholderText(aviso);
}

// ---- Saved connections -----------------------------------------------------------------

void frmAcceso::llenarlist()
{
    RutaBases = data::bases::archivoUsuario();
    platform::Steps pasos(QStringLiteral("FormLoad"), [this](const platform::ErrorInfo& e, const QString& rutina) {
        return m_listErrors ? m_listErrors(e, rutina) : platform::g_LibUtilidades().TratarError(e, 18, rutina);
    });
    QList<data::SavedConnection> registros;
    QStringList conLineasDanadas;
    if (!pasos.run([&] { lstBases->clear(); }))
        return;
    if (!pasos.run([&] { registros = data::bases::leerTodos(&conLineasDanadas); }))
        return;
    if (!conLineasDanadas.isEmpty() && !m_lineasDanadasAvisadas) {
        // Said once per opening: the list is filled again after every registration.
        m_lineasDanadasAvisadas = true;
        const QString archivos = conLineasDanadas.join(QStringLiteral(", "));
        prompt().MsgBox(QStringLiteral("El archivo de conexiones registradas ") + archivos
                            + QStringLiteral(" tiene líneas dañadas: esas líneas no se muestran en la lista."),
                        platform::msgstyle::Information, QStringLiteral("Atencion"));
    }
    for (const data::SavedConnection& r : registros)
        if (!r.clave.trimmed().isEmpty())
            lstBases->addItem(r.clave);
    if (lstBases->count() > 0)
        lstBases->setCurrentRow(0);
}

bool frmAcceso::DatosBase(const QString& Nombre)
{
    try {
        for (const data::SavedConnection& r : data::bases::leerTodos()) {
            if (r.clave.trimmed() == Nombre.trimmed()) {
                ServidorGuardado = r.servidor;
                BaseGuardada = r.base;
                return true;
            }
        }
        return true;
    } catch (const std::exception& e) {
        // Whatever the answer, the look-up ends here.
        platform::g_LibUtilidades().TratarError(e);
        return false;
    }
}

void frmAcceso::AsignarDatosBase()
{
    if (!lstBases->currentItem())
        return;
    DatosBase(lstBases->currentItem()->text().trimmed());
    // A port is a number after the first ":"; the embedded engine's "sqlite:<folder>"
    // names no port and stays whole.
    const qsizetype dosPuntos = ServidorGuardado.indexOf(u':');
    bool esPuerto = false;
    if (dosPuntos >= 0 && !data::bases::esMotorIncrustado(ServidorGuardado))
        ServidorGuardado.mid(dosPuntos + 1).trimmed().toUInt(&esPuerto);
    if (esPuerto) {
        PuertoGuardado = ServidorGuardado.mid(dosPuntos + 1);
        ServidorGuardado = ServidorGuardado.left(dosPuntos).toUpper().trimmed();
    } else {
        // The port box reaches the connection: an entry without a port of its own
        // must not keep the one of an entry picked before.
        PuertoGuardado = QString::number(puertoHabitual);
    }
    TxtServidor->setText(ServidorGuardado);
    TxtUserId->clear();
    TxtUserPassword->clear();
    TxtDbName->setText(BaseGuardada);
    TxtPuerto->setText(PuertoGuardado);
}

void frmAcceso::lstBases_Click() { AsignarDatosBase(); }

void frmAcceso::lstBases_KeyDown() { AsignarDatosBase(); }

void frmAcceso::lstBases_DblClick()
{
    AsignarDatosBase();
    bcAceptar_Click();
}

bool frmAcceso::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lstBases && event->type() == QEvent::KeyPress && eligeEntrada(*static_cast<QKeyEvent*>(event)))
        lstBases_KeyDown();  // before the list moves
    return QDialog::eventFilter(watched, event);
}

// ---- Accept and cancel -----------------------------------------------------------------

void frmAcceso::bcAceptar_Click()
{
    Aceptar = true;
    hide();
}

void frmAcceso::bcCancelar_Click()
{
    Aceptar = false;
    hide();
}

void frmAcceso::reject() { bcCancelar_Click(); }

QString frmAcceso::servidorConPuerto() const
{
    const QString servidor = TxtServidor->text();
    bool numero = false;
    const int puerto = TxtPuerto->text().trimmed().toInt(&numero);
    if (!numero || puerto <= 0 || puerto > 65535 || puerto == puertoHabitual || servidor.contains(u':')
        || servidor.trimmed().isEmpty())
        return servidor;
    return servidor.trimmed() + u':' + QString::number(puerto);
}

// ---- Registering a connection ------------------------------------------------------------

bool frmAcceso::ExisteBaseDeDatos(const QString& Servidor, const QString& Dbname, const QString& Usuario,
                                  const QString& Password, const QString& Proveedor)
{
    using dbtexts::valorConexion;
    const QString texto = QStringLiteral("PROVIDER=") + Proveedor + QStringLiteral(";") + QStringLiteral("Server=") +
                          valorConexion(Servidor) + QStringLiteral(";") + QStringLiteral("Database =") +
                          valorConexion(Dbname) + QStringLiteral(";") + QStringLiteral("UId=") +
                          valorConexion(Usuario) + QStringLiteral(";") + QStringLiteral("Pwd=") +
                          valorConexion(Password) + QStringLiteral(";");
    platform::Connection prueba;
    try {
        prueba.Open(texto, QString(), QString());
        prueba.Close();
        return true;
    } catch (const std::exception&) {
        return false;  // the failure is the answer
    }
}

void frmAcceso::CmdRegistrar_Click()
{
    const QString clave = data::bases::claveDe(TxtDbName->text(), TxtServidor->text());
    ServidorGuardado.clear();
    // A file that cannot be read is told once, by the look-up: the duplicate test could not
    // be made, and saving and listing would only fail on it again.
    if (!DatosBase(clave))
        return;
    if (!ServidorGuardado.trimmed().isEmpty()) {
        prompt().MsgBox(QStringLiteral("La conexion que intenta registrar ya existe "), 64, QStringLiteral("Atencion"));
        listaParaAceptar();
        return;
    }
    for (QLineEdit* t : {TxtServidor, TxtUserId, TxtUserPassword, TxtDbName})
        t->setText(t->text().trimmed());
    const QString srv = servidorConPuerto();

    bool conecta = ExisteBaseDeDatos(srv, TxtDbName->text(), TxtUserId->text(), TxtUserPassword->text(),
                                     DB_Dll::pSQLOLEDB());
    if (!conecta) {
        // Once more through a database object of its own, which shows the provider's
        // error and offers to try again.
        DB_Dll prueba;
        prueba.gServidor = srv;
        prueba.gUsuario = TxtUserId->text();
        prueba.gUserPassWord = TxtUserPassword->text();
        prueba.gDBName = TxtDbName->text();
        // Its box names the server and user by the main object's values: while the main
        // connection is closed (the start-up is waiting on this dialog) they are the typed ones
        // for as long as the try lasts; a dialog cancelled afterwards must not leave them changed.
        DB_Dll* principal = g_DB_Dll();
        const bool principalCerrada = principal->gCnn->State() != platform::adStateOpen;
        const QString servidorPrincipal = principal->gServidor;
        const QString usuarioPrincipal = principal->gUsuario;
        if (principalCerrada) {
            principal->gServidor = srv;
            principal->gUsuario = TxtUserId->text();
        }
        DialogoEnCurso enCurso(*this);
        data::ConnectionDialog* anterior = data::setConnectionDialog(&enCurso);
        prueba.OpenServerADODB(false, 3, QString(), false, true);
        data::setConnectionDialog(anterior);
        if (principalCerrada) {
            principal->gServidor = servidorPrincipal;
            principal->gUsuario = usuarioPrincipal;
        }
        conecta = prueba.gOpenFlag && prueba.gCnn->State() == platform::adStateOpen;
    }
    if (!conecta) {
        prompt().MsgBox(QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR ") + TxtServidor->text() +
                            QStringLiteral(" VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO"),
                        64, QStringLiteral("AVISO AL OPERADOR"));
        return;
    }
    platform::Steps pasos(QStringLiteral("CmdRegistrar_Click"), errorDeRegistro);
    bool nueva = true;
    pasos.run([&] { nueva = guardar(clave); });
    if (!nueva) {
        // Another program saved it while this one was testing the connection.
        prompt().MsgBox(QStringLiteral("La conexion que intenta registrar ya existe "), 64, QStringLiteral("Atencion"));
        listaParaAceptar();
        return;
    }
    // A registration program that fails is reported once; the command goes on to the list.
    pasos.run([&] { registrarFuenteDeDatos(srv); });
    mostrarRegistrada(clave);
    listaParaAceptar();
}

void frmAcceso::listaParaAceptar()
{
    // The connection is saved: the next Enter accepts the dialog with it, instead of pressing
    // "Registrar" again to be told that it exists.
    bcAceptar->setFocus(Qt::OtherFocusReason);
}

void frmAcceso::mostrarRegistrada(const QString& clave)
{
    // The list shows the new entry selected, and the boxes keep what was typed: picking an
    // entry empties user and password, and the first entry's server would be the one
    // connected to when the operator accepts.
    QList<QPair<QLineEdit*, QString>> tecleado;
    for (QLineEdit* t : {TxtServidor, TxtUserId, TxtUserPassword, TxtDbName, TxtPuerto})
        tecleado.append({t, t->text()});
    llenarlist();
    const QList<QListWidgetItem*> entradas = lstBases->findItems(clave, Qt::MatchExactly);
    if (!entradas.isEmpty())
        lstBases->setCurrentItem(entradas.last());
    for (const auto& [caja, texto] : tecleado)
        caja->setText(texto);
}

bool frmAcceso::guardar(const QString& clave)
{
    // The record keeps the database name as its user and password, as the connection test
    // logs in: the typed user and password are never kept.
    return data::LBM_Common_AgregarBase(clave, TxtDbName->text(), TxtDbName->text(), TxtDbName->text(),
                                        data::bases::servidorRegistrado(servidorConPuerto()), false);
}

QString frmAcceso::programaRegistro()
{
    return platform::g_LibUtilidades().NormalizarCarpeta(platform::programFolder()) + QStringLiteral("RegistrarDSN");
}

void frmAcceso::registrarFuenteDeDatos(const QString& servidor)
{
    const QString programa = programaRegistro();
    if (!QFileInfo(programa).isFile())
        return;
    const QString argumento = QStringLiteral("Server=") + servidor + QStringLiteral(";DB=") + TxtDbName->text() +
                              QStringLiteral(";");
    if (prompt().StartProgram(programa, {argumento}, platform::programFolder()) == 0)
        throw platform::AdoError(53, QStringLiteral("No se pudo iniciar ") + programa, QStringLiteral("Registrar"));
}

bool frmAcceso::EjecutarCmdRegDB(const QString& Archivo, QString& ErrDevuelto)
{
    QStringList partes = QProcess::splitCommand(Archivo);
    if (!partes.isEmpty()) {
        QProcess proceso;
        proceso.start(partes.takeFirst(), partes);
        if (proceso.waitForStarted()) {
            while (proceso.state() != QProcess::NotRunning) {
                proceso.waitForFinished(50);
                QCoreApplication::processEvents();
            }
            return true;
        }
    }
    ErrDevuelto = QStringLiteral("Error al ejecutar el comando");
    return false;
}

// ---- Desktop launcher ------------------------------------------------------------------------

QString frmAcceso::archivoAccesoDirecto()
{
    QString escritorio = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (escritorio.isEmpty())
        escritorio = QDir::homePath() + QStringLiteral("/Desktop");
    return escritorio + QStringLiteral("/stockminmax.desktop");
}

QByteArray frmAcceso::textoAccesoDirecto(const QString& programa)
{
    // The program as one quoted argument of Exec: inside the quotes \ " ` $ take a
    // backslash; then the value's own escapes (\ doubled) and field codes (% doubled).
    QString citado;
    for (const QChar c : programa) {
        if (c == u'\\' || c == u'"' || c == u'`' || c == u'$')
            citado += u'\\';
        citado += c;
    }
    QString exec = u'"' + citado + u'"';
    exec.replace(u'\\', QStringLiteral("\\\\"));
    exec.replace(u'%', QStringLiteral("%%"));
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Planilla Edición de Articulos - Stock Minimos y Maximos\n"
                          "Exec=%1\n"
                          "Terminal=false\n")
        .arg(exec)
        .toUtf8();
}

void frmAcceso::CmdLineaComando_Click()
{
    const QString programa = platform::g_LibUtilidades().NormalizarCarpeta(platform::programFolder()) +
                             QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString archivo = archivoAccesoDirecto();
    // A launcher already there may be one the operator made or edited: it is
    // replaced only when the operator says so.
    if (QFileInfo::exists(archivo)
        && prompt().MsgBox(QStringLiteral("Ya existe un acceso directo en el escritorio:\r\n") + archivo +
                               QStringLiteral("\r\n\r\n¿Desea reemplazarlo?"),
                           platform::msgstyle::YesNo + platform::msgstyle::Question + platform::msgstyle::DefaultButton2,
                           QStringLiteral("Atencion")) != platform::vbYes)
        return;
    QString error;
    if (programa.contains(u'\n') || programa.contains(u'\r')) {
        error = QStringLiteral("la ruta del programa no se puede escribir en un acceso directo");
    } else {
        QDir().mkpath(QFileInfo(archivo).absolutePath());
        QSaveFile f(archivo);
        if (f.open(QIODevice::WriteOnly)) {
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                             QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                             QFileDevice::ExeOther);
            f.write(textoAccesoDirecto(programa));
        }
        if (!f.commit())
            error = f.errorString();
    }
    if (!error.isEmpty())
        prompt().MsgBox(QStringLiteral("No se pudo crear el acceso directo ") + archivo + QStringLiteral(": ") + error,
                        16, QStringLiteral("Atencion"));
}
