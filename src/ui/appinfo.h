#pragma once

#include "platform/version.h"

#include <QCoreApplication>
#include <QFont>
#include <QString>
#include <Qt>

namespace zorvane::ui {

inline const QString kApplicationTitle = QStringLiteral("Zorvane");
// Shown through Tconf::tr(), in the user's language.
inline constexpr const char* kConfTitle = QT_TRANSLATE_NOOP("zorvane::ui::Tconf", "Konfiguracja (próbny ujemny)");
// The same while "Ładunek próbny dodatni" is on.
inline constexpr const char* kConfTitlePositive = QT_TRANSLATE_NOOP("zorvane::ui::Tconf", "Konfiguracja (próbny dodatni)");
using platform::kVersion; // the project's version in CMake
inline constexpr const char* kProductVersionText = "Prototyp";

// Small dialogs: a title and a close button, nothing to minimise or maximise.
inline constexpr Qt::WindowFlags kCloseOnlyDialog =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// The windows' font: an 8-point sans serif at 96 dpi, 11 pixels high. The layout
// was made for the narrow "MS Sans Serif"; elsewhere Liberation Sans (Debian's
// fonts-liberation2) has widths that keep every caption inside its control, where
// the wider DejaVu Sans cuts some off.
inline QFont windowFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(11);
    return font;
}

} // namespace zorvane::ui
