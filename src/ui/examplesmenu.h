#pragma once

#include <QMenu>
#include <QString>
#include <QTranslator>

#include <functional>

// The ready examples (objects/examples.h) as the windows offer them: a submenu of
// their titles, each description as the item's hint and status line.
namespace zorvane::ui {

// The folder the examples are read from: the installed one beside the program
// (../share/zorvane/examples), else the source tree's, for a build not installed.
QString examplesFolder();

// Adds "Przykłady" to `menu`; choosing an item calls `open` with the example's path
// and description.
QMenu* addExamplesMenu(QMenu& menu, std::function<void(const QString& path, const QString& description)> open);

// The examples' English titles and descriptions, from the catalogue, for the
// windows in English: the catalogue holds both languages in one place.
class ExamplesTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

// The context the examples' texts are translated in.
inline constexpr const char* kExamplesContext = "zorvane::objects::examples";

} // namespace zorvane::ui
