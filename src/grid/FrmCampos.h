#pragma once
// FrmCampos: the small modal dialog in which the operator chooses which of the
// grid's columns are shown, and in which order.
//
//   FrmCampos dlg;
//   dlg.gCampos = "[A]|[B]|[C]|[Z]|";   // every column, each followed by "|"
//   dlg.gOrdinalSel = "1|3|";            // only the number of entries counts
//   dlg.gCamposSel = "[A], [C], [Z]";     // the columns shown now
//   dlg.exec();
//   if (!dlg.Cancelar) { dlg.gCamposSel; dlg.gOrdinalSel; dlg.gCamposOrden; }
//
// The last column of gCampos is never offered: it is set aside when the list
// is loaded and always put back, last, when the choice is applied. The text
// work is done by the free functions below, which tests drive without a window.

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;
class QFrame;

namespace grid::campos {

struct Item {
    QString texto;
    bool marcado = false;
    bool operator==(const Item&) const = default;
};

struct Lista {
    QList<Item> items;
    QString ultimoCampo;  // the column set aside
};

// The list the dialog offers for its three input texts. Input whose last
// entry has no terminator ends there; the unterminated rest counts as one entry.
Lista cargarLista(QString gCampos, const QString& gOrdinalSel, const QString& gCamposSel);

struct Seleccion {
    QString camposSel;
    QString ordinalSel;
    QString camposOrden;
};
// The three output texts for a list and the column set aside.
Seleccion aplicar(const QList<Item>& items, const QString& ultimoCampo);

// The item at 0-based position i moved one place up / down: it travels
// unchecked. Returns the new position of the moved item (i when nothing moved).
int subir(QList<Item>& items, int i);
int bajar(QList<Item>& items, int i);

} // namespace grid::campos

class FrmCampos : public QDialog {
    Q_OBJECT
public:
    explicit FrmCampos(QWidget* parent = nullptr);

    QString gCampos;
    QString gCamposOrden;
    QString gCamposSel;
    QString gOrdinalSel;
    bool Cancelar = false;

    // Loads the list from the three input texts and shows the dialog modally.
    int exec() override;
    // Loads the list without showing the dialog (what exec() does first).
    void Form_Load();

    void CmdAplica_Click();
    void CmdAll_Click();
    void ImgSube_Click();
    void ImgBaja_Click();
    void ImgCancelar_Click();
    // Esc and the window's close box: the close image's Cancel.
    void reject() override;

    QListWidget* LstLista = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<grid::campos::Item> itemsDeLista() const;
    void llenarLista(const QList<grid::campos::Item>& items, int seleccionado);
    void mover(int (*paso)(QList<grid::campos::Item>&, int));

    QString m_UltimoCampo;
    QLabel* m_ImgSube = nullptr;
    QLabel* m_ImgBaja = nullptr;
    QLabel* m_ImgCancelar = nullptr;
    QFrame* m_Shape1 = nullptr;
    QPushButton* m_CmdAll = nullptr;
    QPushButton* m_CmdAplica = nullptr;
};
