/*
 * Supplies the eight-button toolbar icons, taken from a bitmap strip or drawn in code.
 * toolbarBitmapFile turns a style setting into a strip file name; loadToolbarIcons looks for that
 * file in a folder without regard to letter case, and if it is missing or unreadable it paints a
 * replacement strip with drawToolbarStrip, tinted by the accent that accentFor picks from the same
 * file name. Either way, the strip is cut into equal-width cells from left to right, one pixmap
 * per button.
 */
#include "controls/ToolbarStrip.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

namespace controls {

QString toolbarBitmapFile(const QString& style)
{
    // Styles "1" to "4" pick a tinted strip; any other value, including an empty one, gives the
    // default file name.
    if (style == QLatin1String("1"))
        return QStringLiteral("DAZ2021B.bmp");
    if (style == QLatin1String("2"))
        return QStringLiteral("DAZ2021M.bmp");
    if (style == QLatin1String("3"))
        return QStringLiteral("DAZ2021V.bmp");
    if (style == QLatin1String("4"))
        return QStringLiteral("DAZ2021i.bmp");
    return QStringLiteral("DAZ2021.bmp");
}

namespace {

// The accent colour of each strip: blue, maroon, green, graphite, and the classic one.
QColor accentFor(const QString& fileName)
{
    // The name is lower-cased so file names differing only in case get the same accent; unknown
    // names get the classic colour.
    const QString f = fileName.toLower();
    if (f == QLatin1String("daz2021b.bmp"))
        return QColor(0x2a, 0x6f, 0xc9);
    if (f == QLatin1String("daz2021m.bmp"))
        return QColor(0x9c, 0x2f, 0x5a);
    if (f == QLatin1String("daz2021v.bmp"))
        return QColor(0x2e, 0x8b, 0x4a);
    if (f == QLatin1String("daz2021i.bmp"))
        return QColor(0x5f, 0x67, 0x70);
    return QColor(0xc7, 0x7a, 0x1e);
}

const QColor kInk(0x33, 0x33, 0x33);
const QColor kPaper(0xfb, 0xfb, 0xf7);

// A rectangle with its top-right corner cut off: a page's fold, a disk's notch.
QPainterPath cutCorner(const QRectF& r, qreal cut)
{
    // The path runs clockwise and cuts the same distance along the top and right edges, so a cut
    // of 6 gives a 45-degree corner.
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - cut, r.top());
    path.lineTo(r.right(), r.top() + cut);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    return path;
}

void drawNuevo(QPainter& p, const QColor& a)
{
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawPath(cutCorner(QRectF(QPointF(7, 3), QPointF(26, 29)), 6));
    p.drawPolyline(QPolygonF({QPointF(20, 3), QPointF(20, 9), QPointF(26, 9)}));
    p.setPen(QPen(a, 1.5));
    // Three text lines at y = 14, 19 and 24.
    for (int y = 14; y <= 24; y += 5)
        p.drawLine(QPointF(11, y), QPointF(22, y));
    // a small spark: something new
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf2, 0xb7, 0x05));
    p.drawEllipse(QPointF(8, 6), 4, 4);
}

void drawBorrar(QPainter& p, const QColor&)
{
    // The accent is ignored here: the delete cross is red in every style.
    p.setPen(QPen(QColor(0xc6, 0x28, 0x28), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(24, 24));
    p.drawLine(QPointF(24, 8), QPointF(8, 24));
}

void drawReporte(QPainter& p, const QColor& a)
{
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 3, 14, 10));          // paper going in
    p.setBrush(a);
    p.drawRoundedRect(QRectF(3, 11, 26, 12), 2, 2);  // body
    p.setBrush(kPaper);
    p.drawRect(QRectF(8, 19, 16, 10));         // printed sheet
    p.setPen(QPen(kInk, 1));
    p.drawLine(QPointF(11, 23), QPointF(21, 23));
    p.drawLine(QPointF(11, 26), QPointF(19, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4c, 0xd1, 0x37));
    p.drawEllipse(QPointF(25, 15), 1.5, 1.5);
}

void drawConsultar(QPainter& p, const QColor& a)
{
    p.setPen(QPen(kInk, 2));
    p.setBrush(QColor(0xe3, 0xf0, 0xfb));
    p.drawEllipse(QPointF(13, 13), 9, 9);
    p.setPen(QPen(a, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 20), QPointF(28, 28));
}

void drawPlanilla(QPainter& p, const QColor& a)
{
    const QRectF r(3, 5, 26, 22);
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setPen(Qt::NoPen);
    p.setBrush(a);
    // A 5-pixel accent band stands for the header row.
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 5));
    p.setPen(QPen(kInk, 1));
    // Row lines at y = 15, 20 and 25 and column lines at x = 11, 19 and 27 stay inside the frame,
    // which ends at 27 and 29.
    for (int y = 15; y < 27; y += 5)
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    for (int x = 11; x < 29; x += 8)
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
}

void drawCancelar(QPainter& p, const QColor& a)
{
    // an arrow turning back: undo the pending change
    QPainterPath arc;
    arc.moveTo(9, 14);
    arc.cubicTo(12, 6, 26, 6, 26, 17);
    arc.cubicTo(26, 25, 18, 28, 12, 25);
    p.setPen(QPen(a, 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    p.setPen(Qt::NoPen);
    p.setBrush(a);
    p.drawPolygon(QPolygonF({QPointF(3, 8), QPointF(14, 10), QPointF(6, 19)}));
}

void drawGrabar(QPainter& p, const QColor& a)
{
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(a);
    p.drawPath(cutCorner(QRectF(QPointF(4, 4), QPointF(28, 28)), 4));
    p.setBrush(QColor(0xd8, 0xdc, 0xe0));
    p.drawRect(QRectF(9, 4, 13, 8));           // shutter
    p.setBrush(kPaper);
    p.drawRect(QRectF(8, 17, 16, 11));         // label
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawRect(QRectF(17, 5.5, 3, 5));
}

void drawCerrar(QPainter& p, const QColor& a)
{
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(0x8d, 0x6e, 0x4c));
    p.drawRect(QRectF(4, 3, 14, 26));          // door
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf2, 0xb7, 0x05));
    p.drawEllipse(QPointF(15, 17), 1.5, 1.5);  // knob
    p.setPen(QPen(a, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 16), QPointF(26, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(a);
    p.drawPolygon(QPolygonF({QPointF(23, 9), QPointF(30, 16), QPointF(23, 23)}));
}

} // namespace

QImage drawToolbarStrip(const QString& fileName)
{
    using Draw = void (*)(QPainter&, const QColor&);
    // Bar order: Nuevo, Borrar, Reporte, Consultar, Planilla, Cancelar, Grabar, Cerrar.
    static const Draw kDraw[kToolbarIconCount] = {drawNuevo,    drawBorrar,   drawReporte, drawConsultar,
                                                  drawPlanilla, drawCancelar, drawGrabar,  drawCerrar};
    QImage strip(kToolbarIconSize * kToolbarIconCount, kToolbarIconSize, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = accentFor(fileName);
    for (int i = 0; i < kToolbarIconCount; ++i) {
        // Each drawer uses fixed coordinates within one cell; save and restore keep the
        // translations from adding up across cells.
        p.save();
        p.translate(i * kToolbarIconSize, 0);
        // The table is indexed up to kToolbarIconCount, so it must hold one drawer for each entry.
        kDraw[i](p, accent);
        p.restore();
    }
    return strip;
}

QString findFileInFolder(const QString& folder, const QString& fileName)
{
    const QDir dir(folder);
    // An empty folder is rejected explicitly because QDir treats an empty path as the current
    // directory.
    if (folder.isEmpty() || !dir.exists())
        return {};
    if (QFileInfo::exists(dir.filePath(fileName)))
        return dir.filePath(fileName);
    // Fallback when the exact name doesn't exist: the first directory entry that matches without
    // regard to case is returned.
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString& entry : entries)
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

QList<QPixmap> loadToolbarIcons(const QString& folder, const QString& fileName, bool* fromFile)
{
    QImage strip;
    const QString path = findFileInFolder(folder, fileName);
    // A strip narrower than the icon count would give zero-width cells, so it is treated like a
    // missing file and drawn instead.
    if (!path.isEmpty() && strip.load(path) && strip.width() >= kToolbarIconCount) {
        // Images with no alpha channel use pure magenta as a colour key: matching pixels become
        // fully transparent, and the alpha byte is left out of the comparison.
        if (!strip.hasAlphaChannel()) {
            strip = strip.convertToFormat(QImage::Format_ARGB32);
            const QRgb key = qRgb(255, 0, 255);
            for (int y = 0; y < strip.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
                for (int x = 0; x < strip.width(); ++x)
                    if ((line[x] & 0x00ffffff) == (key & 0x00ffffff))
                        line[x] = 0;
            }
        }
        if (fromFile)
            *fromFile = true;
    } else {
        strip = drawToolbarStrip(fileName);
        if (fromFile)
            *fromFile = false;
    }
    QList<QPixmap> icons;
    // Cell width is rounded down, so leftover columns on the right are dropped; a strip 250 pixels
    // wide with a count of 8 gives 31-pixel icons and loses 2 columns.
    const int w = strip.width() / kToolbarIconCount;
    for (int i = 0; i < kToolbarIconCount; ++i)
        icons.append(QPixmap::fromImage(strip.copy(i * w, 0, w, strip.height())));
    return icons;
}

} // namespace controls
