/*
 * Borrows the caller's dialog for one question: its name filters are swapped for the two picture
 * kinds, then put back before the answer is completed and returned.
 */
#include "ui/savenames.h"

#include "ui/dialogs.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace zorvane::ui {

QString askPictureName(QFileDialog& dialog, const QString& proposal)
{
    const QString png = QCoreApplication::translate("zorvane::ui::SaveNames", "Obraz PNG (*.png)");
    const QString svg = QCoreApplication::translate("zorvane::ui::SaveNames", "Obraz SVG (*.svg)");
    const QStringList before = dialog.nameFilters();
    dialog.setNameFilters({png, svg});
    dialog.selectNameFilter(png);
    QString name = askSaveName(dialog, proposal);
    // Read before the old filters return, because setting filters changes the selected one.
    const bool asSvg = dialog.selectedNameFilter() == svg;
    dialog.setNameFilters(before);
    // A cancelled dialog's empty name stays empty, and a name ending in a slash has no file part
    // to extend.
    if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty() && !name.endsWith(QLatin1Char('/')))
        name += asSvg ? QStringLiteral(".svg") : QStringLiteral(".png");
    return name;
}

} // namespace zorvane::ui
