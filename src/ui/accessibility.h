#pragma once

#include <QString>

#include <functional>
#include <initializer_list>

class QWidget;

// What a screen reader is told of the windows (through Qt's accessibility: AT-SPI
// on Linux), where Qt's own interfaces say too little: a name for every control,
// from its caption, else from its hint, else from the name its window gives it; the
// sliders' and spin edits' value and range in their description; the picture and
// the legends as images described in words; decorations (bevels, the layers under
// the picture, the navigator's shapes) left out. Every text is in the windows'
// language. A user without a screen reader sees nothing of it.
namespace zorvane::ui {

// Installs the interfaces for the program's own widgets; once per run, before the
// windows are made (more calls do nothing).
void installAccessibility();

// Names the controls under each window that have none yet: a control without a
// caption takes its hint. Sliders and spin edits get their value and range as
// description, kept up to date. Run once the windows are built.
void nameForReaders(std::initializer_list<QWidget*> windows);

// The description a screen reader reads for `widget`, asked for when it reads it
// (the picture's, the legends'); `widget` is shown to it as an image.
void describeAsImage(QWidget* widget, std::function<QString()> description);

// Leaves `widget` out of what a screen reader is shown: a decoration, or a layer
// that the picture above it already describes.
void hideFromReaders(QWidget* widget);

} // namespace zorvane::ui
