#include "lookup/Lib_ClsCons3.h"

#include "core/Config.h"
#include "platform/Steps.h"

namespace {

std::unique_ptr<Lib_ClsCons3>& instance()
{
    static std::unique_ptr<Lib_ClsCons3> p;
    return p;
}

} // namespace

Lib_ClsCons3::Lib_ClsCons3()
{
    CmpsDevueltos = std::make_shared<QVariantList>();
    Valores = std::make_shared<QVariantList>();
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

Lib_ClsCons3* g_Lib_ClsCons3()
{
    auto& p = instance();
    if (!p)
        p = std::make_unique<Lib_ClsCons3>();
    return p.get();
}

bool hasLib_ClsCons3() { return static_cast<bool>(instance()); }

void releaseLib_ClsCons3() { instance().reset(); }
