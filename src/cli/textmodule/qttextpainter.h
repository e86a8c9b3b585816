#pragma once

#include "cli/textpainter.h"

namespace zorvane::cli {

// The text painter on Qt: makes the QGuiApplication it needs on first use, always on
// the offscreen platform (whatever QT_QPA_PLATFORM says: the renderer never shows a
// window), with Qt's notes kept off standard error.
TextPainter& qtTextPainter();

} // namespace zorvane::cli
