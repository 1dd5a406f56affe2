/*
 * Builds the SQLite databases the program runs against: an empty main schema, a small auxiliary
 * settings database, a fixed demo shop, and a synthetic database of any size for load tests. Every
 * build goes through build(), which clears the target path, opens a SqliteWriter, lets a fill
 * callback write inside a bulk transaction, then ends the bulk and closes; on any exception the
 * partial files are removed and the message goes to the caller's error string. The demo fills run
 * masters first, then users and settings, then articles with stock and levels, then sample
 * entries, because articles use the codes the masters insert. All random values come from a seeded
 * private generator, so each run with the same seed writes the same rows, as long as the order of
 * draws stays the same.
 */
#include "DemoDb.h"
#include "SqliteWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <cmath>
#include <vector>

// Resources of a static library must be registered by hand.
static void initDemoDbResources()
{
    Q_INIT_RESOURCE(demodb);
}

namespace demodb {

namespace {

// Small deterministic generator: the same seed gives the same data on every
// machine and compiler (the standard distributions do not promise that).
class Rng {
public:
    // A zero seed is replaced because the xor-shift steps map a zero state to zero forever, which
    // would make every draw the same.
    explicit Rng(quint64 seed) : m_state(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    // Each call advances the state with three xor-shifts and then scrambles the output with a
    // multiply; the multiply wraps modulo 2^64 by unsigned arithmetic.
    quint64 next()
    {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return m_state * 2685821657736338717ull;
    }
    // Returns a value in [0, n) from the modulo of one draw; n of zero or less returns 0 without
    // advancing the state, so the draw sequence shifts only when n is positive.
    int below(int n) { return n <= 0 ? 0 : int(next() % quint64(n)); }
    // Keeps the top 53 bits of a draw, which fit a double mantissa exactly, and divides by 2^53,
    // giving a value in [0, 1) that never reaches 1.
    double unit() { return double(next() >> 11) / double(1ull << 53); }
    // True with probability p; p of 0 is never true and p of 1 or more is always true, since
    // unit() stays below 1.
    bool chance(double p) { return unit() < p; }

private:
    quint64 m_state;
};

// Left-pads with spaces to the given width, after trimming; text already at or over width is
// returned whole. Example: code(7, 4) gives three spaces then "7". Most key columns here use this
// space-padded form, so lookups must pad the same way.
QString code(const QString& text, int width)
{
    const QString t = text.trimmed();
    return t.size() >= width ? t : QString(width - t.size(), QLatin1Char(' ')) + t;
}
// Numeric overload: formats the number in base 10 and pads like the text version, so code(12, 4)
// gives "  12".
QString code(long long n, int width) { return code(QString::number(n), width); }

// Reads a UTF-8 text resource; resources are registered on every call, before the file is opened.
// A resource that cannot be opened throws, and build() turns that into an error string and removes
// the half-written file.
QString loadText(const QString& resource)
{
    initDemoDbResources();
    QFile f(resource);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("missing resource " + resource).toStdString());
    return QString::fromUtf8(f.readAll());
}

// Writes the message only when the caller passed an error pointer, so every public function
// accepts a null pointer.
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Creates the file afresh with the main schema and leaves the bulk
// transaction open for the caller's rows.
void startMain(SqliteWriter& db)
{
    // The bulk transaction starts before the schema script runs, so the tables and the rows the
    // caller adds afterwards are finished together by build() calling endBulk().
    db.beginBulk();
    db.exec(loadText(QStringLiteral(":/demodb/schema.sql")));
}

// Makes sure the folder exists, then hands over to removeDatabaseFiles, whose result decides
// whether the build goes ahead.
bool prepareFile(const QString& file, QString* error)
{
    const QFileInfo fi(file);
    if (!QDir().mkpath(fi.absolutePath())) {
        setError(error, QStringLiteral("cannot create folder %1").arg(fi.absolutePath()));
        return false;
    }
    return removeDatabaseFiles(file, error);
}

// Runs one complete build of a file: prepare the path, open the writer, run the fill callback, end
// the bulk transaction and close. The callback is responsible for starting the bulk transaction,
// which startMain or the auxiliary lambda does.
template <typename Fn>
bool build(const QString& file, QString* error, Fn&& fill)
{
    // Nothing is opened if the folder cannot be made or the old files cannot be cleared; the error
    // is already set by prepareFile.
    if (!prepareFile(file, error))
        return false;
    // The writer lives inside the try block, so if fill throws it is destroyed during unwinding,
    // before the catch runs and deletes the files.
    try {
        SqliteWriter db(file);
        fill(db);
        db.endBulk();
        db.close();
        return true;
    } catch (const std::exception& e) {
        setError(error, QString::fromUtf8(e.what()));
        // A separate string keeps a cleanup failure from overwriting the original error the caller
        // needs to see.
        QString ignored;
        removeDatabaseFiles(file, &ignored);
        return false;
    }
}

// Inserts settings rows given as key, value, optional auxiliary value and optional group;
// POLITICANEGOCIO is always 0. Example: {"TIMEOUT", "30", "", "BaseDeDatos"} stores NULL as the
// auxiliary value because the third string is empty.
void insertConfig(SqliteWriter& db, const QList<QStringList>& rows)
{
    SqliteStatement st(db.handle(),
                       "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX, GRUPO, POLITICANEGOCIO) VALUES (?,?,?,?,0)");
    for (const QStringList& r : rows) {
        // QStringList::value returns an empty string for a missing index, so a row with only a key
        // still binds something to parameters 1 and 2.
        st.bind(1, r.value(0)).bind(2, r.value(1));
        // Each row binds parameter 3 either way, so every row sets its own value there instead of
        // relying on the previous row.
        if (r.size() > 2 && !r.at(2).isEmpty())
            st.bind(3, r.at(2));
        else
            st.bindNull(3);
        // Rows with fewer than four entries fall into the "General" group.
        st.bind(4, r.value(3, QStringLiteral("General")));
        st.run();
    }
}

// Generic insert that binds each string of a row to the parameter at the same position plus one,
// so the row order must match the column order in sql. Numbers are passed as text, such as "0" and
// "1" for flags.
void insertPairs(SqliteWriter& db, const char* sql, const QList<QStringList>& rows)
{
    SqliteStatement st(db.handle(), sql);
    for (const QStringList& r : rows) {
        for (int i = 0; i < r.size(); ++i)
            st.bind(i + 1, r.at(i));
        st.run();
    }
}

// --- demo business ------------------------------------------------------------

struct Line {
    // Category id, matching the first column of rubros(); it becomes the IdRubro code and the
    // prefix of the demo article id.
    int rubro;
    // Family code from familias(); lines may point at a leaf code with six digits or a middle code
    // with four.
    const char* familia;
    // Unit code, one of the codes inserted into V_TA_UNIDAD.
    const char* unidad;
    double precio;                 // typical price of the line
    // Every combination of bases, variants, sizes and brands becomes one demo article; a list
    // holding only "" adds nothing to the description but keeps the product count. Example: the
    // first line gives 3 x 6 x 4 x 5 = 360 articles. Presentaciones are not multiplied; one is
    // drawn at random per article.
    QStringList bases, variants, sizes, brands, presentaciones;
};

// Builds a new list on each call, unlike the lookup tables below, which are function-local statics
// built once; the order of lines decides the order of articles, ids and random draws.
QList<Line> productLines()
{
    using L = QStringList;
    const L pinturaMarcas{"ALBA", "SINTEPLAST", "TERSUAVE", "CASABLANCA", "PLAVICON"};
    const L lata{"LATA", "BALDE", "POTE"};
    return {
        {1, "010101", "LT", 9500,
         {"LATEX INTERIOR MATE", "LATEX INTERIOR SATINADO", "LATEX ANTIHONGOS"},
         {"BLANCO", "MARFIL", "GRIS PERLA", "VERDE AGUA", "DURAZNO", "CELESTE"},
         {"1 LT", "4 LT", "10 LT", "20 LT"}, pinturaMarcas, lata},
        {1, "010102", "LT", 12500, {"LATEX EXTERIOR", "LATEX FRENTES Y MUROS"},
         {"BLANCO", "BEIGE", "GRIS", "TERRACOTA"}, {"4 LT", "10 LT", "20 LT"},
         {"ALBA", "SINTEPLAST", "TERSUAVE", "PLAVICON"}, lata},
        {1, "010103", "LT", 11000, {"LATEX CIELORRASOS ANTIHONGOS"}, {"BLANCO"},
         {"4 LT", "10 LT", "20 LT"}, {"ALBA", "SINTEPLAST", "TERSUAVE", "CASABLANCA"}, lata},
        {2, "010201", "LT", 7800, {"ESMALTE SINTETICO BRILLANTE"},
         {"BLANCO", "NEGRO", "ROJO BERMELLON", "AZUL MARINO", "VERDE INGLES", "AMARILLO", "GRIS ESPACIAL",
          "MARRON", "NARANJA", "CELESTE"},
         {"1/4 LT", "1/2 LT", "1 LT", "4 LT"}, {"ALBA", "SINTEPLAST", "TERSUAVE", "CASABLANCA"}, {"LATA"}},
        {2, "010202", "LT", 8200, {"ESMALTE SINTETICO SATINADO", "ESMALTE CONVERTIDOR 3 EN 1"},
         {"BLANCO", "NEGRO", "GRIS", "VERDE", "AZUL"}, {"1/2 LT", "1 LT", "4 LT"},
         {"ALBA", "SINTEPLAST", "TERSUAVE"}, {"LATA"}},
        {3, "0103", "LT", 9900, {"BARNIZ MARINO", "BARNIZ POLIURETANICO", "PROTECTOR PARA MADERA", "LACA PARA MADERA"},
         {"NATURAL", "CEDRO", "CAOBA", "ROBLE"}, {"1 LT", "4 LT"}, {"PETRILAC", "CETOL", "SINTEPLAST"}, {"LATA"}},
        {4, "0104", "LT", 3500,
         {"THINNER STANDARD", "THINNER EXTRA", "AGUARRAS MINERAL", "DILUYENTE SINTETICO", "REMOVEDOR GEL"}, {""},
         {"1 LT", "4 LT", "20 LT"}, {"DILUTEC", "QUIMEX", "CASABLANCA"}, {"BOTELLA", "BIDON"}},
        {5, "0105", "UN", 1800, {"PINCEL CERDA"}, {"N 5", "N 10", "N 15", "N 20", "N 25", "N 30", "N 40", "N 50"},
         {""}, {"EL GALGO", "ATLAS", "ROULIEN"}, {"UNIDAD", "BLISTER"}},
        {5, "0105", "UN", 4200, {"RODILLO LANA", "RODILLO ESPUMA", "RODILLO ANTIGOTA"},
         {"6 CM", "10 CM", "17 CM", "22 CM"}, {""}, {"EL GALGO", "ATLAS", "ROULIEN"}, {"UNIDAD"}},
        {6, "020101", "CJ", 2600, {"TORNILLO P/MADERA CAB. FRESADA", "TORNILLO P/MADERA CAB. REDONDA"},
         {"3.5", "4", "5", "6"}, {"X 20 MM", "X 30 MM", "X 40 MM", "X 50 MM", "X 60 MM"}, {"FIXER", "TEL"},
         {"CAJA X 100", "CAJA X 500"}},
        {6, "020102", "CJ", 2900, {"TORNILLO P/CHAPA PUNTA AGUJA", "TORNILLO P/CHAPA PUNTA MECHA"},
         {"N 8", "N 10", "N 12", "N 14"}, {"X 1/2\"", "X 3/4\"", "X 1\"", "X 1 1/2\"", "X 2\""}, {"FIXER", "TEL"},
         {"CAJA X 100", "CAJA X 1000"}},
        {6, "020103", "CJ", 3400, {"AUTOPERFORANTE HEXAGONAL", "AUTOPERFORANTE T1 MECHA"}, {"N 8", "N 10", "N 14"},
         {"X 1/2\"", "X 3/4\"", "X 1\"", "X 2\""}, {"FIXER", "TEL"}, {"CAJA X 100"}},
        {6, "0202", "UN", 450, {"BULON CAB. HEXAGONAL", "BULON CARROCERO", "VARILLA ROSCADA", "TUERCA HEXAGONAL",
                                 "ARANDELA PLANA"},
         {"1/4\"", "5/16\"", "3/8\"", "1/2\""}, {"X 1\"", "X 2\"", "X 3\""}, {"ROSCATEC"}, {"UNIDAD", "BOLSA X 50"}},
        {7, "0301", "UN", 9000,
         {"MARTILLO CARPINTERO", "MARTILLO BOLITA", "DESTORNILLADOR PLANO", "DESTORNILLADOR PHILLIPS",
          "PINZA UNIVERSAL", "PINZA DE PUNTA", "ALICATE CORTE OBLICUO", "LLAVE FRANCESA", "LLAVE COMBINADA",
          "SERRUCHO", "CINTA METRICA", "NIVEL DE ALUMINIO", "ESPATULA", "CUTTER", "TENAZA"},
         {"CHICO", "MEDIANO", "GRANDE"}, {""}, {"STANLEY", "BAHCO", "TRAMONTINA", "BIASSONI", "CROSSMASTER"},
         {"UNIDAD", "BLISTER"}},
        {8, "0302", "UN", 85000,
         {"TALADRO PERCUTOR", "AMOLADORA ANGULAR", "ATORNILLADOR INALAMBRICO", "SIERRA CIRCULAR",
          "LIJADORA ORBITAL", "CALADORA", "ROTOMARTILLO"},
         {"500 W", "750 W", "1000 W"}, {""}, {"BLACK+DECKER", "BOSCH", "DEWALT", "MAKITA", "SKIL", "GAMMA"},
         {"CAJA", "MALETIN"}},
        {7, "0302", "UN", 1500, {"MECHA ACERO RAPIDO", "MECHA WIDIA", "MECHA P/MADERA"},
         {"2 MM", "3 MM", "4 MM", "5 MM", "6 MM", "8 MM", "10 MM", "12 MM"}, {""}, {"EZETA", "BOSCH"},
         {"UNIDAD", "BLISTER"}},
        {12, "0203", "UN", 2100, {"DISCO DE CORTE METAL", "DISCO DE DESBASTE", "DISCO DIAMANTADO"},
         {"115 MM", "180 MM", "230 MM"}, {""}, {"TYROLIT", "NORTON", "BOSCH"}, {"UNIDAD"}},
        {9, "0401", "MT", 650, {"CABLE UNIPOLAR"}, {"1 MM2", "1.5 MM2", "2.5 MM2", "4 MM2", "6 MM2"},
         {"ROJO", "AZUL", "VERDE/AMARILLO", "NEGRO", "MARRON", "CELESTE"}, {"PRYSMIAN", "IMSA", "CONDUMEL"},
         {"ROLLO X 100 MT", "METRO"}},
        {9, "0402", "UN", 1900, {"LAMPARA LED A60", "LAMPARA LED VELA", "TUBO LED", "PANEL LED"},
         {"7 W", "9 W", "12 W", "18 W"}, {"LUZ FRIA", "LUZ CALIDA"}, {"PHILIPS", "OSRAM", "MACROLED", "SICA"},
         {"CAJA"}},
        {9, "0403", "UN", 5200,
         {"LLAVE TERMICA BIPOLAR", "DISYUNTOR DIFERENCIAL", "TOMACORRIENTE DOBLE", "INTERRUPTOR DE PUNTO",
          "FICHA MACHO", "ZAPATILLA 5 TOMAS"},
         {"10 A", "16 A", "20 A", "25 A", "32 A"}, {""}, {"SICA", "JELUZ", "SCHNEIDER", "CAMBRE"}, {"UNIDAD"}},
        {10, "0501", "UN", 1600,
         {"CAÑO PP TERMOFUSION", "CODO PP TERMOFUSION 90", "TEE PP TERMOFUSION", "CUPLA PP TERMOFUSION",
          "LLAVE DE PASO", "CAÑO PVC CLOACAL", "CODO PVC 45"},
         {"1/2\"", "3/4\"", "1\"", "40 MM", "63 MM", "110 MM"}, {""}, {"AQUA SYSTEM", "TIGRE", "AWADUCT"},
         {"UNIDAD", "TIRA X 4 MT"}},
        {10, "0502", "UN", 24000,
         {"CANILLA ESFERICA", "MONOCOMANDO COCINA", "MONOCOMANDO BAÑO", "FLEXIBLE MALLADO", "SIFON DOBLE"},
         {"CROMO", "BLANCO", "NEGRO MATE"}, {""}, {"FV", "PEIRANO", "HIDROMET", "TAMBORE"}, {"CAJA"}},
        {11, "0204", "UN", 2300,
         {"ADHESIVO DE CONTACTO", "COLA VINILICA", "SELLADOR SILICONA", "ESPUMA POLIURETANO",
          "CINTA DE ENMASCARAR", "MASILLA PLASTICA", "ADHESIVO EPOXI"},
         {"25 G", "250 G", "1 KG", "4 KG"}, {""}, {"POXIPOL", "FANA", "LA GOTITA", "SUPRABOND", "TACSA"},
         {"POMO", "POTE", "BLISTER"}},
        {1, "010101", "LT", 14000, {"LATEX INTERIOR LAVABLE PREMIUM", "LATEX ACRILICO ECOLOGICO"},
         {"BLANCO", "BLANCO HIELO", "ARENA", "GRIS NUBE", "VERDE SALVIA", "TERRACOTA", "AZUL PROFUNDO", "LILA"},
         {"1 LT", "4 LT", "10 LT", "20 LT"}, {"ALBA", "SINTEPLAST", "TERSUAVE"}, lata},
        {2, "010201", "LT", 8500, {"ANTIOXIDO", "FONDO SINTETICO", "ESMALTE EPOXI"}, {"ROJO", "GRIS", "BLANCO", "NEGRO"},
         {"1/2 LT", "1 LT", "4 LT"}, {"ALBA", "SINTEPLAST", "TERSUAVE", "PLAVICON"}, {"LATA"}},
        {3, "0103", "KG", 15000, {"MEMBRANA LIQUIDA TECHOS", "IMPERMEABILIZANTE FIBRADO"},
         {"BLANCO", "ROJO TEJA", "VERDE", "GRIS"}, {"4 KG", "10 KG", "20 KG"},
         {"RECUPLAST", "SINTEPLAST", "ALBA", "TERSUAVE"}, {"BALDE"}},
        {6, "0202", "KG", 120, {"CLAVO PUNTA PARIS", "CLAVO CABEZA PERDIDA", "TARUGO NYLON", "GRAMPA U"},
         {"1\"", "1 1/2\"", "2\"", "2 1/2\"", "3\"", "4\""}, {""}, {"ACINDAR", "FISCHER", "TEL"},
         {"KG", "BOLSA X 100"}},
        {7, "0301", "UN", 6500, {"JUEGO DE LLAVES TUBO", "JUEGO DE PUNTAS", "SET DE DESTORNILLADORES",
                                  "JUEGO LLAVES ALLEN"},
         {"X 6 PIEZAS", "X 12 PIEZAS", "X 24 PIEZAS"}, {""}, {"STANLEY", "BAHCO", "TRAMONTINA", "CROSSMASTER"},
         {"ESTUCHE"}},
        {12, "0203", "UN", 600, {"LIJA AL AGUA", "LIJA PARA MADERA", "LIJA ESMERIL", "LIJA EN ROLLO"},
         {"GRANO 80", "GRANO 120", "GRANO 180", "GRANO 220", "GRANO 320", "GRANO 400", "GRANO 600"}, {""},
         {"DOBLE A", "NORTON", "3M"}, {"HOJA", "PACK X 10"}},
    };
}

// Category ids and names; fillMasters pads the ids to width 4 and fillArticles uses the same
// numbers in IdRubro.
const QList<QStringList>& rubros()
{
    static const QList<QStringList> r{
        {"1", "PINTURAS AL LATEX"}, {"2", "ESMALTES SINTETICOS"}, {"3", "BARNICES Y PROTECTORES"},
        {"4", "DILUYENTES Y SOLVENTES"}, {"5", "PINCELES Y RODILLOS"}, {"6", "TORNILLERIA Y BULONERIA"},
        {"7", "HERRAMIENTAS MANUALES"}, {"8", "HERRAMIENTAS ELECTRICAS"}, {"9", "ELECTRICIDAD"},
        {"10", "PLOMERIA"}, {"11", "ADHESIVOS Y SELLADORES"}, {"12", "ABRASIVOS"}};
    return r;
}

// Family codes form a tree by prefix: two digits for a top group, four for a subgroup, six for a
// leaf, such as 01, 0101, 010101.
const QList<QStringList>& familias()
{
    static const QList<QStringList> f{
        {"01", "PINTURERIA"}, {"0101", "LATEX"}, {"010101", "LATEX INTERIOR"}, {"010102", "LATEX EXTERIOR"},
        {"010103", "LATEX CIELORRASOS"}, {"0102", "ESMALTES"}, {"010201", "ESMALTES BRILLANTES"},
        {"010202", "ESMALTES SATINADOS"}, {"0103", "BARNICES Y PROTECTORES"}, {"0104", "DILUYENTES"},
        {"0105", "ACCESORIOS DE PINTURA"}, {"02", "FERRETERIA"}, {"0201", "TORNILLOS"},
        {"020101", "TORNILLOS PARA MADERA"}, {"020102", "TORNILLOS PARA CHAPA"}, {"020103", "AUTOPERFORANTES"},
        {"0202", "BULONES Y TUERCAS"}, {"0203", "ABRASIVOS Y DISCOS"}, {"0204", "ADHESIVOS Y SELLADORES"},
        {"03", "HERRAMIENTAS"}, {"0301", "HERRAMIENTAS MANUALES"}, {"0302", "HERRAMIENTAS ELECTRICAS"},
        {"04", "ELECTRICIDAD"}, {"0401", "CABLES"}, {"0402", "ILUMINACION"}, {"0403", "TERMICAS Y TOMAS"},
        {"05", "PLOMERIA"}, {"0501", "CAÑOS Y ACCESORIOS"}, {"0502", "GRIFERIA"}};
    return f;
}

// Supplier names in code order: position i becomes code i + 1 with zero padding, and the last
// entry is stored as inactive.
const QStringList& proveedores()
{
    static const QStringList p{
        "ALBA ARGENTINA S.A.", "SINTEPLAST S.A.", "TERSUAVE S.A.I.C.", "PINTURERIAS DEL SUR S.R.L.",
        "DISTRIBUIDORA EL PINCEL S.A.", "QUIMEX INDUSTRIAL S.A.", "BULONERA CENTRAL S.R.L.",
        "FIJACIONES DEL PLATA S.A.", "STANLEY BLACK & DECKER ARG. S.A.", "ROBERT BOSCH ARGENTINA S.A.",
        "HERRAMIENTAS MAKITA S.A.", "FERRETERA MAYORISTA NORTE S.A.", "ELECTRICIDAD SICA S.A.",
        "CABLES PRYSMIAN ENERGIA S.A.", "ILUMINACION LED S.R.L.", "AQUA SYSTEM S.A.", "GRIFERIAS FV S.A.",
        "ADHESIVOS POXIPOL S.A.", "ABRASIVOS NORTON S.A.", "IMPORTADORA ORIENTE S.R.L.",
        "DISTRIBUIDORA LOS ANDES S.A.", "MAYORISTA EL TORNILLO S.R.L.", "COMERCIAL PATAGONIA S.A.",
        "ANTIGUO PROVEEDOR S.A. (BAJA)"};
    return p;
}

// Maps a brand to a supplier code with a simple string hash, so the same brand always gets the
// same supplier across runs and across both demo builds.
QString supplierFor(const QString& brand)
{
    // Each brand is bought from one supplier; the last supplier is inactive.
    uint h = 0;
    // The hash multiplies by 31 and adds each UTF-16 unit; uint arithmetic wraps instead of
    // overflowing.
    for (QChar c : brand)
        h = h * 31 + c.unicode();
    // Taking the modulo of size - 1 and adding 1 gives codes 1 to 23 of the 24 suppliers, so no
    // article ever points at the last, inactive one. The zero padding to four digits matches
    // VT_PROVEEDORES.CODIGO, which uses zeros rather than the spaces of code(); the outer
    // code(..., 4) leaves the already four-character text unchanged.
    return code(QStringLiteral("%1").arg(int(h % uint(proveedores().size() - 1)) + 1, 4, 10, QLatin1Char('0')), 4);
}

// Describes a demo warehouse for both the master row and the stock fill; id is written both as a
// number and as a padded code.
struct Warehouse {
    int id;
    const char* descripcion;
    // Business unit code, "1" or "2", padded later to match the V_TA_UnidadNegocio codes.
    const char* unidad;
    double factor;      // stock scale against the main store
    // Probability that a given article gets a stock row in this warehouse, used by chance() in
    // fillArticles.
    double carries;     // share of the catalogue it holds
    bool confidencial;
};

// Listed in ascending id order, which is the order fillArticles fills stock; reordering changes
// every later random draw. Warehouse 10 is the only one marked confidential.
const QList<Warehouse>& warehouses()
{
    static const QList<Warehouse> w{
        {1, "CASA CENTRAL", "1", 1.0, 0.95, false},
        {2, "SUCURSAL NORTE", "2", 0.5, 0.8, false},
        {3, "SUCURSAL SUR", "2", 0.4, 0.75, false},
        {4, "DEPOSITO RUTA 8", "1", 1.6, 0.9, false},
        {10, "DEPOSITO FISCAL", "1", 0.3, 0.25, true},
    };
    return w;
}

// Inserts the lookup tables that articles, stock and settings refer to. No randomness is used
// here, so the generator state is untouched until fillArticles.
void fillMasters(SqliteWriter& db)
{
    // Business unit codes 1 and 2 here are the targets of Warehouse::unidad and
    // TA_USUARIOS.UNegocio.
    insertPairs(db, "INSERT INTO V_TA_UnidadNegocio (Codigo, Descripcion) VALUES (?,?)",
                {{code(1, 4), "CASA CENTRAL"}, {code(2, 4), "SUCURSALES"}});
    {
        SqliteStatement st(db.handle(), "INSERT INTO V_TA_DEPOSITO (ID, IdDeposito, Descripcion, UnidadNegocio, "
                                        "Confidencial) VALUES (?,?,?,?,?)");
        // One prepared statement serves every warehouse; each run binds all five parameters.
        for (const Warehouse& w : warehouses())
            st.bind(1, w.id).bind(2, code(w.id, 4)).bind(3, w.descripcion).bind(4, code(w.unidad, 4))
                .bind(5, w.confidencial ? 1 : 0).run();
    }
    {
        QList<QStringList> r;
        // Category ids are padded here so they equal code(line.rubro, 4) as written into each
        // article.
        for (const QStringList& x : rubros())
            r.append({code(x[0], 4), x[1]});
        insertPairs(db, "INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES (?,?)", r);
    }
    insertPairs(db, "INSERT INTO V_TA_TIPOARTICULO (IdTipo, Descripcion) VALUES (?,?)",
                {{code(1, 4), "MERCADERIA DE REVENTA"}, {code(2, 4), "PREPARADO TINTOMETRICO"},
                 {code(3, 4), "INSUMO INTERNO"}, {code(4, 4), "LIQUIDACION"}});
    {
        SqliteStatement st(db.handle(),
                           "INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion, Confidencial) VALUES (?,?,0)");
        for (const QStringList& f : familias())
            st.bind(1, f[0]).bind(2, f[1]).run();
    }
    insertPairs(db, "INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES (?,?)",
                {{"UN", "UNIDAD"}, {"LT", "LITRO"}, {"KG", "KILOGRAMO"}, {"MT", "METRO"}, {"CJ", "CAJA"},
                 {"M2", "METRO CUADRADO"}});
    insertPairs(db, "INSERT INTO V_TA_PERCEPCION (IdPercepcion, Descripcion) VALUES (?,?)",
                {{code(1, 4), "PERCEPCION IVA"}, {code(2, 4), "PERCEPCION IIBB BS. AS."},
                 {code(3, 4), "PERCEPCION IIBB CABA"}});
    insertPairs(db, "INSERT INTO TA_MONEDAS (Codigo, Descripcion) VALUES (?,?)",
                {{code(1, 4), "PESOS"}, {code(2, 4), "DOLARES"}});
    {
        // Supplier codes are zero-padded to four digits, the same form supplierFor produces.
        SqliteStatement st(db.handle(), "INSERT INTO VT_PROVEEDORES (CODIGO, RAZON_SOCIAL, CUIT, Telefono, "
                                        "Dada_De_Baja) VALUES (?,?,?,?,?)");
        const QStringList& p = proveedores();
        // The tax id and phone are made from the index so each supplier differs: for i = 1 the tax
        // id is "30-50731977-1". Only the last supplier gets Dada_De_Baja = 1.
        for (int i = 0; i < p.size(); ++i)
            st.bind(1, QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0')))
                .bind(2, p[i])
                .bind(3, QStringLiteral("30-%1-%2").arg(50000000 + i * 731977).arg(i % 10))
                .bind(4, QStringLiteral("011 4%1-%2").arg(100 + i * 17).arg(1000 + i * 313))
                .bind(5, i == p.size() - 1 ? 1 : 0)
                .run();
    }
    // Client 0007 is the only inactive one and has an empty contact.
    insertPairs(db, "INSERT INTO VT_CLIENTES (CODIGO, RAZON_SOCIAL, CONTACTO, Dada_De_Baja) VALUES (?,?,?,?)",
                {{"0001", "CONSTRUCTORA DEL OESTE S.A.", "ING. RAUL FERRARI", "0"},
                 {"0002", "PINTURAS INTEGRALES S.R.L.", "MARTA GOMEZ", "0"},
                 {"0003", "CONSORCIO AV. RIVADAVIA 4500", "ADMINISTRACION", "0"},
                 {"0004", "GARCIA JUAN CARLOS", "JUAN CARLOS GARCIA", "0"},
                 {"0005", "MANTENIMIENTO INDUSTRIAL SUR S.A.", "LUIS PEREYRA", "0"},
                 {"0006", "O'HIGGINS Y ASOCIADOS", "PATRICIO O'HIGGINS", "0"},
                 {"0007", "CLIENTE ANTIGUO S.A.", "", "1"}});
    insertPairs(db, "INSERT INTO MA_CONTACTOS (Nombre_y_Apellido, Domicilio, Localidad, Telefono) VALUES (?,?,?,?)",
                {{"RAUL FERRARI", "AV. SAN MARTIN 1234", "MORON", "011 4629-1100"},
                 {"MARTA GOMEZ", "BELGRANO 455", "QUILMES", "011 4253-8870"},
                 {"LUIS PEREYRA", "RUTA 8 KM 45", "PILAR", "0230 442-1900"}});
    insertPairs(db, "INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES (?,?)",
                {{code(1, 4), "CARLOS MENDEZ"}, {code(2, 4), "SILVIA RIOS"}, {code(3, 4), "MOSTRADOR"}});
    insertPairs(db, "INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE) VALUES (?,?)",
                {{code(1, 4), "HUGO BENITEZ"}, {code(2, 4), "DIEGO SOSA"}});
    insertPairs(db, "INSERT INTO V_MA_MANTENIMIENTOS (CODIGO, DESCRIPCION) VALUES (?,?)",
                {{"M001", "SERVICE TINTOMETRICA"}, {"M002", "MANTENIMIENTO AUTOELEVADOR"},
                 {"M003", "REVISION INSTALACION ELECTRICA"}});
    insertPairs(db, "INSERT INTO V_TA_Tareas (IdTarea, Descripcion) VALUES (?,?)",
                {{"T01", "RECUENTO DE STOCK"}, {"T02", "REPOSICION DE GONDOLA"}, {"T03", "RECEPCION DE MERCADERIA"}});
    // Accounts form a dotted hierarchy; only rows with Imputable 1 take entries, and two accounts
    // are confidential, matching the confidential sample entries in fillSamples.
    insertPairs(db, "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, Imputable, Confidencial) VALUES (?,?,?,?)",
                {{"1", "ACTIVO", "0", "0"},
                 {"1.1", "ACTIVO CORRIENTE", "0", "0"},
                 {"1.1.01", "CAJA Y BANCOS", "0", "0"},
                 {"1.1.01.001", "CAJA CASA CENTRAL", "1", "0"},
                 {"1.1.01.002", "BANCO NACION CTA. CTE.", "1", "0"},
                 {"1.1.01.009", "CAJA DE SEGURIDAD", "1", "1"},
                 {"1.1.03", "BIENES DE CAMBIO", "0", "0"},
                 {"1.1.03.001", "MERCADERIAS", "1", "0"},
                 {"2", "PASIVO", "0", "0"},
                 {"2.1.01.001", "PROVEEDORES", "1", "0"},
                 {"4", "RESULTADOS NEGATIVOS", "0", "0"},
                 {"4.1.01.001", "COSTO DE MERCADERIAS VENDIDAS", "1", "0"},
                 {"4.2.01.005", "HONORARIOS DIRECTORIO", "1", "1"}});
    insertPairs(db, "INSERT INTO TA_CCOSTO (CODIGO, DESCRIPCION) VALUES (?,?)",
                {{"100", "ADMINISTRACION"}, {"200", "VENTAS"}, {"300", "DEPOSITO"}});
    insertPairs(db, "INSERT INTO MA_POSICIONES (IDPOSICION, DESCRIPCION) VALUES (?,?)",
                {{"A-01", "PASILLO A ESTANTE 1"}, {"A-02", "PASILLO A ESTANTE 2"}, {"B-01", "PASILLO B ESTANTE 1"}});
    // Cash box 9 is the confidential one; the codes need not be consecutive.
    insertPairs(db, "INSERT INTO V_TA_CAJAS (IdCaja, Descripcion, Confidencial) VALUES (?,?,?)",
                {{code(1, 4), "CAJA MOSTRADOR", "0"}, {code(2, 4), "CAJA SUCURSAL NORTE", "0"},
                 {code(9, 4), "CAJA TESORERIA", "1"}});
}

// Creates two users with their menu rights and the settings table; ADMIN gets both menu keys,
// DEPOSITO only STK010.
void fillUsersAndSettings(SqliteWriter& db)
{
    insertPairs(db, "INSERT INTO TA_USUARIOS (Nombre, NombreCompleto, Administrador, UNegocio, verproforma) "
                    "VALUES (?,?,?,?,?)",
                {{"ADMIN", "ADMINISTRADOR DEL SISTEMA", "1", code(1, 4), "1"},
                 {"DEPOSITO", "OPERADOR DE DEPOSITO", "0", code(1, 4), "0"}});
    insertPairs(db, "INSERT INTO TA_MENU (Clave, Nombre, Proceso) VALUES (?,?,?)",
                {{"STK010", "Stock Minimos y Maximos", "stockminmax"},
                 {"STK020", "Consulta de Stock", "consultastock"}});
    insertPairs(db, "INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES (?,?)",
                {{"ADMIN", "STK010"}, {"ADMIN", "STK020"}, {"DEPOSITO", "STK010"}});
    QList<QStringList> cfg{
        // Stock colours of the lookups (Windows colour numbers: blue, green, red, orange).
        {"Stk_Nivel1", "16711680"}, {"Stk_Nivel2", "32768"}, {"Stk_Nivel3", "255"}, {"Stk_Nivel4", "33023"},
        {"CFondo", "12648447"}, {"CLetra", "0"},
        {"MostrarStockenConsultas", "SI"}, {"UsaConsultaLike", "SI"}, {"TopConsArt", "1000"},
        {"SS_CONFIDENCIALIDAD", "SI"}, {"SS_BloqueoActivo", "NO"},
        {"TituloClientes", "Clientes"}, {"TituloProveedores", "Proveedores"},
        {"EXIGECLAVECONSULTALIKEARTICULOS", "NO"}, {"CantidadDecimales", "2"}, {"UsaMultilesMonedas", "NO"},
        {"UsaFacturaProforma", "NO"}, {"USACCOSTO", "SI"}, {"USA_STK_STOCK_UDKG", "NO"},
        {"PERIODO", "2026"}, {"RazonSocialPorUneg", "NO"}, {"VALIDACODIGOBARRA", "NO"},
        {"ModuloOrdenDeTrabajo", "NO"}, {"V_ModificaCPrecio", "NO"}, {"C_ModificaCPrecio", "NO"},
        {"MADERERA", "NO"}, {"MaxDto", "15"}, {"MaxDtoProforma", "10"},
        {"PideClave_StockNeg", "SI"}, {"PideClave_MarkUpBase", "NO"}, {"PideClave_LimiteCredito", "SI"},
        {"UTILIZARFECHADIA", "NO"}, {"CONDIVAEMPRESA", "1"}, {"Top_Default", "1000"},
        {"THEME", "1"}};
    // Adds one price list name per index 1 to 8, the same count as the PRECIO1 to PRECIO8 columns
    // filled per article. Indexes 1 and 2 have their own names; the rest read "Lista 3" to "Lista
    // 8".
    for (int i = 1; i <= 8; ++i)
        cfg.append({QStringLiteral("NOM_PCLASE%1").arg(i),
                    i == 1 ? QStringLiteral("Precio Lista") : i == 2 ? QStringLiteral("Precio Gremio")
                                                                       : QStringLiteral("Lista %1").arg(i)});
    // None of these rows has a third entry, so all are stored with a NULL auxiliary value in the
    // General group.
    insertConfig(db, cfg);
}

// Writes the demo catalogue, then stock and min/max levels per warehouse. The generator is shared
// and draws happen in a strict order, so adding, removing or moving any rng call changes every
// article and stock value after it.
void fillArticles(SqliteWriter& db, Rng& rng)
{
    // Three statements are prepared once and reused for every row, which is what keeps thousands
    // of inserts fast inside the bulk transaction.
    SqliteStatement art(db.handle(),
                        "INSERT INTO MA_ARTICULOS (ID, IDARTICULO, DESCRIPCION, Marca, Presentacion, IdUnidad, "
                        "ProveedorCodigo, IdRubro, IdTipo, IdFamilia, IdMoneda, PUNTOPEDIDO, PRECIO1, PRECIO2, "
                        "PRECIO3, PRECIO4, PRECIO5, PRECIO6, PRECIO7, PRECIO8, SUSPENDIDO) "
                        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    SqliteStatement stock(db.handle(), "INSERT INTO MV_STOCK (IdDeposito, IdArticulo, Stock) VALUES (?,?,?)");
    SqliteStatement lvl(db.handle(),
                        "INSERT INTO V_TA_SEFRINO (IDDEPOSITO, IDARTICULO, MINIMO, MAXIMO, DDMM_DESDE, DDMM_HASTA, "
                        "MINIMO_DDMM, MAXIMO_DDMM, minvisto, maxvisto) VALUES (?,?,?,?,?,?,?,?,?,?)");

    // Keeps what the stock pass needs from each article so it does not have to read the rows back
    // from the database.
    struct Art {
        QString id;
        int rubro;
        double puntoPedido;
    };
    std::vector<Art> arts;
    // Counts articles per category so each category numbers its own articles from 1.
    QHash<int, int> perRubro;
    long long nextId = 1;
    for (const Line& line : productLines()) {
        for (const QString& base : line.bases)
            for (const QString& variant : line.variants)
                for (const QString& size : line.sizes)
                    for (const QString& brand : line.brands) {
                        // Example: the third article of category 6 gets seq 3 and id 60003. Ids
                        // from different categories stay apart as long as no category reaches
                        // 10000 articles.
                        const int seq = ++perRubro[line.rubro];
                        // The id is right-aligned in 25 characters with leading spaces, the form
                        // IDARTICULO expects in these tables.
                        const QString id = code(line.rubro * 10000LL + seq, 25);
                        // simplified() collapses the double space left by an empty variant or size
                        // and trims the ends.
                        QString desc = QStringList{base, variant, size, brand}.join(QLatin1Char(' ')).simplified();
                        // Descriptions are cut to 60 characters; long combinations lose their
                        // tail, which can include the brand.
                        desc.truncate(60);
                        // Picks one presentation per article; a single-entry list still costs one
                        // draw.
                        const QString pres = line.presentaciones.at(rng.below(int(line.presentaciones.size())));
                        // Type 1 is the default; paint categories 1 and 2 get type 2 in about 15%
                        // of cases. The later checks run only when earlier ones fail, so the
                        // number of draws per article varies.
                        int tipo = 1;
                        if (line.rubro <= 2 && rng.chance(0.15))
                            tipo = 2;
                        else if (rng.chance(0.03))
                            tipo = 3;
                        else if (rng.chance(0.03))
                            tipo = 4;
                        // Base price scaled by a factor from 0.6 to 1.5 and rounded to a whole
                        // number. Example: 9500 with unit 0.5 gives 9500 x 1.05 = 9975.
                        const double precio = std::round(line.precio * (0.6 + rng.unit() * 0.9));
                        // Reorder point is 0 in about 30% of articles, otherwise 5 to 50 in steps
                        // of 5.
                        const double pp = rng.chance(0.3) ? 0 : double(5 + rng.below(10) * 5);
                        art.bind(1, nextId++).bind(2, id).bind(3, desc).bind(4, brand).bind(5, pres)
                            .bind(6, line.unidad).bind(7, supplierFor(brand)).bind(8, code(line.rubro, 4))
                            .bind(9, code(tipo, 4)).bind(10, line.familia).bind(11, code(1, 4)).bind(12, pp);
                        // Each later price list is 10% higher than the first and rounded to cents.
                        // Example: 9975 in list 8 (p = 7) gives 9975 x 1.7 = 16957.5.
                        for (int p = 0; p < 8; ++p)
                            art.bind(13 + p, std::round(precio * (1.0 + 0.1 * p) * 100) / 100);
                        // About 2% of articles are marked suspended.
                        art.bind(21, rng.chance(0.02) ? 1 : 0);
                        art.run();
                        // The id, category and reorder point are kept in insertion order, which is
                        // the order the stock pass walks.
                        arts.push_back({id, line.rubro, pp});
                    }
    }

    // Levels and stock, warehouse by warehouse in key order.
    for (const Warehouse& w : warehouses()) {
        const QString dep = code(w.id, 4);
        for (const Art& a : arts) {
            // Each article is skipped in a warehouse with probability 1 - carries; a skipped
            // article gets neither stock nor levels there.
            if (!rng.chance(w.carries))
                continue;
            // Default stock is up to three times the reorder point, or up to 40 when there is
            // none, scaled by the warehouse factor. Example: reorder point 20, unit 0.5 and factor
            // 0.5 give round(60 x 0.5 x 0.5) = 15.
            double stk = std::round((a.puntoPedido > 0 ? a.puntoPedido * 3 : 40) * rng.unit() * w.factor);
            // About 45% of stocked articles also get min/max levels, and then their stock is drawn
            // again from those levels.
            if (rng.chance(0.45)) {
                const double minimo = double(5 + rng.below(8) * 5);
                // Maximum is two to four times the minimum. The 1.1 factor below lets stock pass
                // the maximum: minimum 10, maximum 30 and unit 0.95 give round(10 + 20 x 1.045) =
                // 31.
                const double maximo = minimo * (2 + rng.below(3));
                // Mostly kept between its levels; some below the minimum.
                stk = rng.chance(0.2) ? std::floor(minimo * rng.unit())
                                      : std::round(minimo + (maximo - minimo) * rng.unit() * 1.1);
                lvl.bind(1, dep).bind(2, a.id).bind(3, minimo).bind(4, maximo);
                // Only categories 1 to 3 can get a seasonal range, with doubled levels for that
                // period.
                if (a.rubro <= 3 && rng.chance(0.25)) {
                    // Paint sells more in the warm months.
                    lvl.bind(5, "01/11").bind(6, "28/02").bind(7, minimo * 2).bind(8, maximo * 2);
                } else {
                    // Rows without a season store NULL dates and zero levels, so every parameter
                    // of the shared statement is rebound on each row.
                    lvl.bindNull(5).bindNull(6).bind(7, 0.0).bind(8, 0.0);
                }
                // Both draws are taken before either is used, so the draw count per level row is
                // the same whatever the outcome.
                const double r1 = rng.unit(), r2 = rng.unit();
                // minvisto is SI for about 15%, NO for about 35%, NULL for the rest.
                if (r1 < 0.15)
                    lvl.bind(9, "SI");
                else if (r1 < 0.5)
                    lvl.bind(9, "NO");
                else
                    lvl.bindNull(9);
                // maxvisto is SI for about 10%, NO for about 35%, NULL for the rest.
                if (r2 < 0.1)
                    lvl.bind(10, "SI");
                else if (r2 < 0.45)
                    lvl.bind(10, "NO");
                else
                    lvl.bindNull(10);
                lvl.run();
            }
            // Every carried article gets a stock row, whether or not it got levels.
            stock.bind(1, dep).bind(2, a.id).bind(3, stk).run();
        }
    }
}

// Adds a few journal and daily totals rows, some marked confidential, on accounts and cost centres
// inserted by fillMasters.
void fillSamples(SqliteWriter& db)
{
    // Each pair of rows balances: the debit of one equals the credit of the other.
    insertPairs(db, "INSERT INTO MV_ASIENTOS (Fecha, Cuenta, Debe, Haber, Leyenda, Confidencial) VALUES (?,?,?,?,?,?)",
                {{"2026-01-02 00:00:00", "1.1.03.001", "150000", "0", "COMPRA MERCADERIA", "0"},
                 {"2026-01-02 00:00:00", "2.1.01.001", "0", "150000", "COMPRA MERCADERIA", "0"},
                 {"2026-01-05 00:00:00", "4.2.01.005", "80000", "0", "HONORARIOS", "1"},
                 {"2026-01-05 00:00:00", "1.1.01.009", "0", "80000", "HONORARIOS", "1"}});
    insertPairs(db, "INSERT INTO AC_CUENTASDIARIO (Fecha, Cuenta, Importe, Confidencial) VALUES (?,?,?,?)",
                {{"2026-01-02 00:00:00", "1.1.01.001", "25000", "0"},
                 {"2026-01-05 00:00:00", "1.1.01.009", "80000", "1"}});
    insertPairs(db, "INSERT INTO AC_CUENTASDIARIO_CCOSTO (Fecha, Cuenta, CCosto, Importe, Confidencial) "
                    "VALUES (?,?,?,?,?)",
                {{"2026-01-02 00:00:00", "4.1.01.001", "200", "15000", "0"},
                 {"2026-01-05 00:00:00", "4.2.01.005", "100", "80000", "1"}});
}

} // namespace

// Name of the auxiliary database without extension; the SM_AUX_DB_NAME environment variable,
// trimmed, wins when it is not empty, otherwise a built-in name is used.
QString auxiliaryDatabaseName()
{
    const QString env = qEnvironmentVariable("SM_AUX_DB_NAME").trimmed();
    return env.isEmpty() ? QStringLiteral("RA_REVIZEROVURA") : env;
}

// Creates only the main tables with no rows; the bulk transaction opened by startMain is closed by
// build().
bool createSchema(const QString& file, QString* error)
{
    return build(file, error, [](SqliteWriter& db) { startMain(db); });
}

// Creates the auxiliary database from its own schema and a single TIMEOUT setting in the
// BaseDeDatos group.
bool createAuxiliarySchema(const QString& file, QString* error)
{
    return build(file, error, [](SqliteWriter& db) {
        db.beginBulk();
        db.exec(loadText(QStringLiteral(":/demodb/aux_schema.sql")));
        insertConfig(db, {{"TIMEOUT", "30", "", "BaseDeDatos"}});
    });
}

// Writes the demo as dbName.sqlite in folder, then the auxiliary database beside it. An existing
// file at either path is removed and written again.
bool createDemo(const QString& folder, const QString& dbName, QString* error)
{
    const QString file = QDir(folder).filePath(dbName + QStringLiteral(".sqlite"));
    const bool ok = build(file, error, [](SqliteWriter& db) {
        startMain(db);
        // A fixed seed makes the demo the same on every run and machine.
        Rng rng(20260312);
        // The fill order is fixed: masters before articles because articles use their codes, and
        // generator draws happen only in fillArticles.
        fillMasters(db);
        fillUsersAndSettings(db);
        fillArticles(db, rng);
        fillSamples(db);
    });
    // The auxiliary database is built only when the main one succeeded, since && stops at the
    // first false; a failure in either leaves its message in error.
    return ok && createAuxiliarySchema(QDir(folder).filePath(auxiliaryDatabaseName() + QStringLiteral(".sqlite")),
                                       error);
}

// Builds a load-test database with the given number of articles and warehouses, using demo masters
// and settings but random articles. Stock and levels are written for every pair of warehouse and
// article, so the size grows with articles x warehouses.
bool createSynthetic(const QString& file, int articles, int warehouses, QString* error)
{
    // Zero articles is allowed and gives an empty catalogue; the warehouse limit keeps every
    // code(w, 4) within four characters.
    if (articles < 0 || warehouses < 1 || warehouses > 9999) {
        setError(error, QStringLiteral("articles must be >= 0 and warehouses between 1 and 9999"));
        return false;
    }
    // The program opens the auxiliary database beside the main one at start-up.
    const QString aux = QFileInfo(file).absoluteDir().filePath(auxiliaryDatabaseName() + QStringLiteral(".sqlite"));
    // The auxiliary database is created only if it does not exist yet, so repeated synthetic
    // builds keep it. It is skipped when it would be the main file itself, which the main build
    // would then overwrite.
    if (QFileInfo(aux).absoluteFilePath() != QFileInfo(file).absoluteFilePath() && !QFile::exists(aux)
        && !createAuxiliarySchema(aux, error))
        return false;
    // The lambda captures by reference because it needs articles and warehouses; it runs before
    // build returns, so the references stay valid.
    return build(file, error, [&](SqliteWriter& db) {
        startMain(db);
        // A different fixed seed from the demo, so synthetic data is repeatable but not a copy of
        // the demo.
        Rng rng(77);
        fillMasters(db);
        fillUsersAndSettings(db);
        // The demo warehouses are replaced by the requested number.
        db.exec(QStringLiteral("DELETE FROM V_TA_DEPOSITO"));
        {
            // The new warehouse rows all belong to business unit 1 and do not bind Confidencial.
            SqliteStatement st(db.handle(), "INSERT INTO V_TA_DEPOSITO (ID, IdDeposito, Descripcion, UnidadNegocio) "
                                            "VALUES (?,?,?,?)");
            for (int w = 1; w <= warehouses; ++w)
                st.bind(1, w).bind(2, code(w, 4)).bind(3, QStringLiteral("DEPOSITO %1").arg(w))
                    .bind(4, code(1, 4)).run();
        }
        const QList<Line> lines = productLines();
        const QList<QStringList>& fams = familias();
        std::vector<QString> ids;
        // One id per article is kept for the stock pass; the reserve is sized from articles, which
        // the check above keeps non-negative.
        ids.reserve(size_t(articles));
        {
            SqliteStatement art(db.handle(),
                                "INSERT INTO MA_ARTICULOS (ID, IDARTICULO, DESCRIPCION, Marca, Presentacion, IdUnidad, "
                                "ProveedorCodigo, IdRubro, IdTipo, IdFamilia, IdMoneda, PUNTOPEDIDO, PRECIO1, "
                                "SUSPENDIDO) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,0)");
            // Articles are numbered 1 to articles; the id is the plain number padded to 25, not
            // the per-category form of the demo.
            for (int i = 1; i <= articles; ++i) {
                // Each article picks its line, brand, base, variant and size independently, so
                // combinations can repeat and only the appended number keeps descriptions apart.
                const Line& line = lines.at(rng.below(int(lines.size())));
                const QString& brand = line.brands.at(rng.below(int(line.brands.size())));
                // right(60) keeps the end of the text, so the article number at the end survives
                // when the description is longer than 60 characters.
                const QString desc = QStringList{line.bases.at(rng.below(int(line.bases.size()))),
                                                 line.variants.at(rng.below(int(line.variants.size()))),
                                                 line.sizes.at(rng.below(int(line.sizes.size()))), brand,
                                                 QString::number(i)}
                                         .join(QLatin1Char(' '))
                                         .simplified()
                                         .right(60);
                const QString id = code(i, 25);
                // Type is drawn from 1 to 4 evenly, and only PRECIO1 is set.
                art.bind(1, i).bind(2, id).bind(3, desc).bind(4, brand)
                    .bind(5, line.presentaciones.first()).bind(6, line.unidad).bind(7, supplierFor(brand))
                    .bind(8, code(line.rubro, 4)).bind(9, code(1 + rng.below(4), 4))
                    .bind(10, rng.chance(0.05) ? fams.at(rng.below(int(fams.size()))).first()
                                               : QString::fromLatin1(line.familia))
                    .bind(11, code(1, 4)).bind(12, rng.chance(0.3) ? 0.0 : double(5 + rng.below(10) * 5))
                    .bind(13, std::round(line.precio * (0.6 + rng.unit() * 0.9)))
                    .run();
                // Ids are pushed in article order, which is the order the stock pass reads them.
                ids.push_back(id);
            }
        }
        SqliteStatement stock(db.handle(), "INSERT INTO MV_STOCK (IdDeposito, IdArticulo, Stock) VALUES (?,?,?)");
        // The season level columns are fixed at 0 in the SQL text, so this statement has six
        // parameters rather than eight.
        SqliteStatement lvl(db.handle(), "INSERT INTO V_TA_SEFRINO (IDDEPOSITO, IDARTICULO, MINIMO, MAXIMO, "
                                         "MINIMO_DDMM, MAXIMO_DDMM, minvisto, maxvisto) VALUES (?,?,?,?,0,0,?,?)");
        // One generator draw per pair of warehouse and article decides everything for that pair,
        // so the output depends only on the seed, articles and warehouses.
        for (int w = 1; w <= warehouses; ++w) {
            const QString dep = code(w, 4);
            for (const QString& id : ids) {
                const quint64 r = rng.next();
                // roll is 0 to 99; below 40 the pair gets levels, below 85 it gets stock, so every
                // level row also has a stock row and about 15% of pairs get neither. Example: roll
                // 37 gives both, roll 90 gives nothing.
                const int roll = int(r % 100);
                if (roll < 40) {
                    // Separate bit ranges of the same draw give the minimum (5 to 40 in steps of
                    // 5), the multiplier for the maximum (2 to 4), the visto flags and the stock.
                    const double minimo = double(5 + int((r >> 8) % 8) * 5);
                    lvl.bind(1, dep).bind(2, id).bind(3, minimo).bind(4, minimo * double(2 + (r >> 16) % 3));
                    // m of 0 (about 10%) gives SI and NO, 1 to 3 gives NO and NO, 4 to 9 gives two
                    // NULLs.
                    const int m = int((r >> 24) % 10);
                    if (m == 0)
                        lvl.bind(5, "SI").bind(6, "NO");
                    else if (m < 4)
                        lvl.bind(5, "NO").bind(6, "NO");
                    else
                        lvl.bindNull(5).bindNull(6);
                    lvl.run();
                }
                // Stock is a whole number from 0 to 119, taken from the bits above 32 and
                // unrelated to the levels, so stock can sit outside its min/max range.
                if (roll < 85)
                    stock.bind(1, dep).bind(2, id).bind(3, double((r >> 32) % 120)).run();
            }
        }
    });
}

} // namespace demodb
