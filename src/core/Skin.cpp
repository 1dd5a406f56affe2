/*
 * Picks and applies a window's look. ModGlobal_AplicarSkin reads a style number from the user's
 * section of crelvat.ini, and skinNumber turns that text into a number. skinFile maps the number
 * to a style sheet path, and the file's contents become the window's style sheet.
 * ModGlobal_AsignarIconoFormulario sets the window icon from the embedded resource or from a file,
 * and passes the flat-toolbar setting to known child controls.
 */
#include "core/Skin.h"

#include "core/CoreSettings.h"
#include "core/Globals.h"
#include "core/Numbers.h"
#include "platform/utillib/Globals.h"

#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QWidget>

static void initCoreResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in this file-level helper.
    Q_INIT_RESOURCE(core);
}

namespace core {

int skinNumber(const QString& text)
{
    // "2.5" gives 2, "abc" gives 0, and "40000", too large for int16, also gives 0.
    return toInt16(leadingNumber(text)).value_or(0);
}

SkinFile skinFile(int style)
{
    switch (style) {
    case 1: return {QStringLiteral("Styles/Vista.qss"), {}};
    case 2: return {QStringLiteral("Styles/WinXP.Luna.qss"), {}};
    case 3: return {QStringLiteral("Styles/WinXP.Royale.qss"), {}};
    case 4: return {QStringLiteral("Styles/iTunes.qss"), QStringLiteral("Normalitunes.ini")};
    // 0 and any number without its own case get this sheet.
    default: return {QStringLiteral("Styles/Office2007.qss"), {}};
    }
}

} // namespace core

void ModGlobal_AplicarSkin(QWidget* formulario)
{
    if (!formulario)
        return;
    const QString section = platform::g_LibSistema().NombreUsuarioSistema().toUpper() + QStringLiteral("Styles");
    const int style =
        core::skinNumber(platform::g_LibIni().LeerValor(QStringLiteral("crelvat.ini"), section, QStringLiteral("Styles"),
                                                         QStringLiteral("1")));
    const core::SkinFile skin = core::skinFile(style);
    QFile f(core::programFolder() + skin.path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    formulario->setStyleSheet(QString::fromUtf8(f.readAll()));
}

void ModGlobal_AsignarIconoFormulario(QWidget* formulario)
{
    if (!formulario)
        return;
    initCoreResources();
    const QIcon resource(QStringLiteral(":/ICONTOLVANEX"));
    // A QIcon made from a path is not null even when nothing loads, so its available sizes are
    // checked as well.
    if (!resource.isNull() && !resource.availableSizes().isEmpty())
        formulario->setWindowIcon(resource);
    if (formulario->windowIcon().isNull() || formulario->windowIcon().availableSizes().isEmpty()) {
        const QIcon file(core::programFolder() + QStringLiteral("tolvanex.ico"));
        if (!file.availableSizes().isEmpty())
            formulario->setWindowIcon(file);
    }
    if (QString::fromLatin1(formulario->metaObject()->className()).compare(QLatin1String("FRMMDI"), Qt::CaseInsensitive) != 0) {
        for (const char* name : {"UtilBrim1", "TBarRep1", "Util0011"}) {
            QObject* control = formulario->findChild<QObject*>(QString::fromLatin1(name));
            if (control && control->metaObject()->indexOfProperty("StyleBar") >= 0)
                control->setProperty("StyleBar", settings().g_BarrasPlanas);
        }
        QCoreApplication::processEvents();
    }
}
