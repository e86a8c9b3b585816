#pragma once

#include <QFileDialog>
#include <QString>

namespace zorvane::ui {

// Asks for the name of a picture with the save dialog, offering `proposal` and the
// kinds it can be saved as (PNG, SVG); a name without an extension gets the chosen
// kind's. Empty when cancelled. The dialog offers all files again afterwards, as the
// other saves expect.
QString askPictureName(QFileDialog& dialog, const QString& proposal);

} // namespace zorvane::ui
