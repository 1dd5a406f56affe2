#include "core/Globals.h"

QString g_UsuarioLogeado;
QString g_Caja = QStringLiteral("1");
QString g_ParametroAdicional;
QString g_Menu;
std::int16_t g_TiempoEspera = 360;
std::int32_t g_ColorFondo = 0xFFFFFF;
std::int32_t g_ColorLetra = 0;
QString g_SeccionIni;
double g_BarrasPlanas = 1;
std::int32_t g_IdAcceso = 0;
QString g_TablaConfiguracion;
QString g_ArchivoAyuda;
QString g_CarpetaPrograma;

namespace core {
QColor colorFromBgr(std::int32_t bgr)
{
    const auto v = static_cast<std::uint32_t>(bgr);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}
} // namespace core
