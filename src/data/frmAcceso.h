#pragma once
// frmAcceso, "Control de Acceso": the modal dialog in which the operator
// enters or picks the database connection. Only the database object opens it
// (through data::AccessDialog, ConnectionDialog.h): it loads the dialog,
// presets the four boxes, shows it, reads Aceptar and the boxes, and drops it.
//
// Besides the entry boxes the dialog keeps the list of saved connections
// (SavedConnections.h): picking an entry fills the server, database and port
// boxes and empties user and password; "Registrar" tests the typed connection
// and saves it, and leaves the new entry selected with what was typed still in
// the boxes; "Crear Acceso Directo" puts a launcher of the program in the
// user's desktop folder.
//
// The port box: the port of a picked saved server shows there, and a port in
// it other than 1433 (the server's usual one) is added to the server as
// "server:port" when the server names no port of its own — for the
// connection the caller opens, for the test and for the saved record.
//
// The connection test uses a connection of its own: the dialog never closes
// or reuses the main connection.

#include "platform/Steps.h"

#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class frmAcceso : public QDialog {
    Q_OBJECT
public:
    // Loads the dialog (Form_Load): the list of saved connections is filled and its
    // first entry picked. listErrors answers an error while filling it (routine
    // "FormLoad"); the utility library's error box when empty.
    explicit frmAcceso(platform::ErrorHandler listErrors = {}, QWidget* parent = nullptr);
    ~frmAcceso() override;

    // ---- controls (object names as the tests find them) ----
    QList<QLabel*> Label1;  // 0: heading of the boxes, 1: heading of the list
    QGroupBox* framAcceso = nullptr;
    QLineEdit* TxtUserId = nullptr;
    QLineEdit* TxtUserPassword = nullptr;
    QLineEdit* TxtDbName = nullptr;
    QLineEdit* TxtServidor = nullptr;
    QLineEdit* TxtPuerto = nullptr;
    QComboBox* CboPlataformaDB = nullptr;
    QListWidget* lstBases = nullptr;
    QPushButton* bcAceptar = nullptr;
    QPushButton* bcCancelar = nullptr;
    QPushButton* CmdRegistrar = nullptr;
    QPushButton* CmdLineaComando = nullptr;

    // True once the operator accepted.
    bool Aceptar = false;

    // Runs the program named by Archivo (a program and its arguments, split as a
    // command line is, never through a shell) and waits for it, letting window
    // events run. False, with ErrDevuelto set, when it could not be started.
    bool EjecutarCmdRegDB(const QString& Archivo, QString& ErrDevuelto);
    // Fills the list from the saved connections; selects the first entry.
    void llenarlist();
    // Keeps the server and database of the first saved connection whose key is Nombre.
    // False when the saved connections could not be read (told in the error box).
    bool DatosBase(const QString& Nombre);
    // True when a connection with these values opens (on a connection of its own).
    bool ExisteBaseDeDatos(const QString& Servidor, const QString& Dbname, const QString& Usuario,
                           const QString& Password, const QString& Proveedor);
    // The selected saved connection into the boxes.
    void AsignarDatosBase();
    // Shows the box's prompt while it is empty (a placeholder: never taken as its value).
    void MensajeInicial(QLineEdit* ObjTxt);

    void bcAceptar_Click();
    void bcCancelar_Click();
    void CmdLineaComando_Click();
    void CmdRegistrar_Click();
    void lstBases_Click();
    void lstBases_DblClick();
    void lstBases_KeyDown();

    // The server the connection is made to: the server box, with ":port" added when
    // the port box holds a port other than 1433 and the server names none itself.
    QString servidorConPuerto() const;

    // The data-source registration program: "RegistrarDSN" in the program folder.
    static QString programaRegistro();
    // The launcher: "stockminmax.desktop" in the user's desktop folder.
    static QString archivoAccesoDirecto();
    // The launcher's text for the program at programa (no arguments).
    static QByteArray textoAccesoDirecto(const QString& programa);

    // Esc, and the window's close box: Cancelar.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void construirControles();
    void Form_Load();
    bool guardar(const QString& clave);
    void mostrarRegistrada(const QString& clave);
    void listaParaAceptar();
    void registrarFuenteDeDatos(const QString& servidor);

    platform::ErrorHandler m_listErrors;
    QString RutaBases;
    QString ServidorGuardado;
    QString BaseGuardada;
    QString PuertoGuardado;
    bool m_lineasDanadasAvisadas = false;
};
