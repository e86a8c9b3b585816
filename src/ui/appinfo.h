#pragma once

#include <QFont>
#include <QString>

namespace zorvane::ui {

inline const QString kApplicationTitle = QStringLiteral("Zorvane");
inline const QString kConfTitle = QStringLiteral("Konfiguracja (próbny ujemny)");
inline constexpr const char* kVersion = "1.6.1.0";
inline constexpr const char* kProductVersionText = "Prototyp";

// The windows' font: an 8-point sans serif at 96 dpi, 11 pixels high.
inline QFont windowFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(11);
    return font;
}

} // namespace zorvane::ui
