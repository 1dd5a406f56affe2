#pragma once
// The argument text the suite's programs hand each other: one line of
// "key = value;" pairs ("@Server", "@DbName", "@Usuario", "@Password",
// "@Caja", ...). Keys are found anywhere, without regard to case; a key also
// matches the start of a longer key ("@Usuario" finds "@UsuarioLogeado").

#include <QString>

// Value of key `clave`: the text right after the key up to the next ";"
// (to the end of the text when none follows), every "=" removed, trimmed.
// `ausente` when the key does not occur.
QString ModGlobal_LeerClave(const QString& texto, const QString& clave, const QString& ausente = {});

// The server name that goes into gServidor: after the first "/", cut before
// the first ":". A server of the embedded engine ("sqlite:<folder>") is a
// folder, not a host name, and passes unchanged.
QString ModGlobal_ExtraerServidor(const QString& servidor);

// The argument text built from the INI connection section when the program
// was started without one.
QString ModGlobal_TextoArgumentosIni(const QString& servidor, const QString& baseDatos, const QString& usuario,
                                     const QString& password);

// The Oracle connection text built from the argument values.
QString ModGlobal_CadenaConexionOracle(const QString& baseDatos, const QString& usuario, const QString& password);

// The argument text for a program of the suite started by this one.
QString ModGlobal_TextoArgumentosPrograma(const QString& servidor, const QString& baseDatos, const QString& usuario,
                                          const QString& password, const QString& parametro,
                                          const QString& usuarioLogeado, const QString& caja);
