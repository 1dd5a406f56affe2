// The filter boxes' own handlers (focus colours, Enter moving on, the toolbar's
// Consultar switch) and the lookup dispatcher CmdConsultar, which opens the
// lookup of the current field by its tag and writes the chosen code back.

#include "sheet/Frm_V_TA_Sefrino.h"

#include "controls/UtilBrim.h"
#include "core/Globals.h"
#include "core/SqlWords.h"
#include "grid/MsFlexGrid.h"
#include "grid/TxtEdit.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/LookupQuery.h"
#include "platform/ui/VirtualKey.h"
#include "platform/utillib/LibControles.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>

namespace {

// The lookup of each tag: the field returned, the table, view or query looked
// up, and whether the family tree shows it.
struct ConsultaDeTag {
    const char* tag;
    const char* campo;
    const char* fuente;
    bool arbol;
    bool asterisco;  // the code is written with "*" after it (the family filter)
};

constexpr ConsultaDeTag kConsultas[] = {
    {"ma_articulos", "idarticulo", "v_ma_articulos", false, false},
    {"ma_articulosdes", "descripcion", "v_ma_articulos", false, false},
    {"v_ta_rubros", "idrubro", "v_ta_rubros", false, false},
    {"v_ta_tipoarticulo", "idtipo", "v_ta_tipoarticulo", false, false},
    {"v_ta_Familias", "IDFAMILIA", "SELECT IDFAMILIA, DESCRIPCION FROM V_TA_FAMILIAS ORDER BY IDFAMILIA", true, true},
    {"vt_proveedores", "codigo", "vt_proveedores", false, false},
    {"Proveedores", "codigo", "vt_proveedores", false, false},
    {"UnidadMedida", "IdUnidad", "V_TA_UNIDAD", false, false},
    {"Rubros", "IdRubro", "V_TA_RUBROS", false, false},
    {"Tipos", "IdTipo", "V_TA_TIPOARTICULO", false, false},
    {"Familias", "IdFamilia", "SELECT IDFAMILIA,DESCRIPCION FROM V_TA_FAMILIAS ORDER BY IDFAMILIA", true, false},
    {"Percepciones", "IdPercepcion", "V_TA_PERCEPCION", false, false},
    {"Monedas", "codigo", "TA_MONEDAS", false, false},
    {"CuentasContables", "codigo", "MA_CUENTAS", false, false},
    {"DEPOSITO", "IdDEPOSITO", "V_TA_DEPOSITO", false, false},
};

// The first row of the tag (letter case ignored); null when it has none.
const ConsultaDeTag* consultaDe(const QString& tag)
{
    for (const ConsultaDeTag& c : kConsultas)
        if (tag.compare(QLatin1String(c.tag), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QColor colorWindows(std::int32_t n) { return QColor(n & 0xFF, (n >> 8) & 0xFF, (n >> 16) & 0xFF); }

void pintar(QLineEdit* box, const QColor& fondo, const QColor& letra)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, fondo);
    p.setColor(QPalette::Text, letra);
    box->setPalette(p);
    // Every skin's style sheet paints the line edits itself and would hide the
    // palette; the box's own rule outranks the rules it inherits from the window.
    box->setStyleSheet(
        QStringLiteral("QLineEdit { background-color: %1; color: %2; }").arg(fondo.name(), letra.name()));
}

QString nuloComoVacio(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    return v.toString();
}

// The next control after w in the window's tab order that takes the focus.
QWidget* siguienteCampo(QWidget* w)
{
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain()) {
        if (n->window() == w->window() && (n->focusPolicy() & Qt::TabFocus) && n->isEnabled() && n->isVisibleTo(w->window()))
            return n;
    }
    return nullptr;
}

// Hands a filter box's focus and key events to the window's handlers.
class VigiaFiltros : public QObject {
public:
    explicit VigiaFiltros(Frm_V_TA_Sefrino* hoja) : QObject(hoja), m_hoja(hoja) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (!box)
            return false;
        const int indice = box->property("index").toInt();
        switch (event->type()) {
        case QEvent::FocusIn:
            m_hoja->txtfields_GotFocus(indice);
            return false;
        case QEvent::FocusOut:
            m_hoja->txtfields_LostFocus(indice);
            return false;
        case QEvent::KeyPress: {
            // A key that moved the focus away through the toolbar is no longer this box's.
            if (!box->hasFocus())
                return false;
            auto* k = static_cast<QKeyEvent*>(event);
            int codigo = platform::vkFromKeyEvent(k);
            m_hoja->txtfields_KeyDown(indice, codigo, platform::vkShift(k->modifiers()));
            return codigo == platform::vk::Return;  // Enter types nothing
        }
        default:
            return false;
        }
    }

private:
    Frm_V_TA_Sefrino* m_hoja;
};

} // namespace

void Frm_V_TA_Sefrino::vigilarFiltros()
{
    auto* vigia = new VigiaFiltros(this);
    vigia->setObjectName(QStringLiteral("VigiaFiltros"));
    for (QLineEdit* box : txtfields)
        if (box)
            box->installEventFilter(vigia);
}

void Frm_V_TA_Sefrino::txtfields_GotFocus(int Index)
{
    QLineEdit* box = txtfields.value(Index);
    if (!box)
        return;
    pintar(box, colorWindows(settings().g_ColorFondo), colorWindows(settings().g_ColorLetra));
    IndiceFiltroActual = static_cast<qint16>(Index);
    ControlActual = box;
    UtilBrim1->setConsultaEnabled(!box->property("Tag").toString().isEmpty());
    box->setSelection(0, core::trimBlanks(box->text()).size());
}

void Frm_V_TA_Sefrino::txtfields_LostFocus(int Index)
{
    if (QLineEdit* box = txtfields.value(Index))
        pintar(box, Qt::white, Qt::black);
}

void Frm_V_TA_Sefrino::txtfields_KeyDown(int Index, int KeyCode, int /*Shift*/)
{
    QLineEdit* box = txtfields.value(Index);
    if (!box)
        return;
    ControlActual = box;
    if (platform::LibControles::EsTeclaAvance(KeyCode)) {
        if (QApplication::focusWidget() == box)
            platform::LibControles::ProcesarTeclaAvance(KeyCode);
        else if (QWidget* siguiente = siguienteCampo(box))
            siguiente->setFocus(Qt::TabFocusReason);  // back from a lookup, before the window is active again
    }
    UtilBrim1->setConsultaEnabled(!core::trimBlanks(box->property("Tag").toString()).isEmpty());
}

bool Frm_V_TA_Sefrino::consultaOfrecida(QWidget* control) const
{
    if (!control)
        return false;
    if (control != Editor)
        return !control->property("Tag").toString().isEmpty();
    // The editor looks up only into a cell that can be written: a code chosen for
    // the warehouse or article column would change the row's keys, and a level cell
    // has no lookup (confirming the editor there would store its old text).
    return consultaDe(Editor->Tag().toString()) && Grilla && EsColumnaEditable(Grilla->Col());
}

void Frm_V_TA_Sefrino::CmdConsultar(bool /*LSinKeyDown*/)
{
    QWidget* control = ControlActual;
    if (!control)
        return;
    const bool esEditor = control == Editor;
    const QString tag = esEditor ? Editor->Tag().toString() : control->property("Tag").toString();
    if (tag.isEmpty() || (esEditor && !consultaOfrecida(control)))
        return;
    if (const ConsultaDeTag* c = consultaDe(tag)) {
        Lib_ClsCons3* servicio = g_Lib_ClsCons3();
        servicio->CampoDevuelto = QLatin1String(c->campo);
        Coleccion campos;
        QString campoBusqueda;
        QString where;
        servicio->ConsultaSearch(QLatin1String(c->fuente), campos, QString(), campoBusqueda, where, QString(), c->arbol,
                                 QString());
        QString v = core::trimBlanks(nuloComoVacio(servicio->ValorDevuelto));
        // The family filter reads "*" as "this family and those below it".
        if (c->asterisco)
            v += QLatin1Char('*');
        if (auto* box = qobject_cast<QLineEdit*>(control))
            box->setText(v);
        // Back from the lookup window the field has the focus again, so Enter moves on from it.
        activateWindow();
        control->setFocus();
    }
    if (control->objectName().compare(QLatin1String("TXTFIELDS"), Qt::CaseInsensitive) == 0) {
        txtfields_KeyDown(IndiceFiltroActual, platform::vk::Return, 0);
    } else if (esEditor) {
        Editor->setVisible(true);
        Editor->setFocus();
        int codigo = platform::vk::Return;
        int shift = 0;
        QvDbGrid1_txtEditKeyDown(codigo, shift);
    }
}
