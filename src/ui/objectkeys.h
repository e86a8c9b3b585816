#pragma once

#include "objects/objecttable.h"
#include "session/readout.h"
#include "session/session.h"

#include <QObject>
#include <QWidget>

#include <cstddef>
#include <optional>

class QKeyEvent;

namespace zorvane::ui {

class PictureEditor;
class Tmain_w;

// Marks the selected object's cell on the picture: a square of its own above the
// layers, never part of any layer, so that no saved picture includes it. The
// pointer goes through it.
class SelectionMarker : public QWidget {
public:
    explicit SelectionMarker(QWidget* parent);

    void showAt(std::optional<session::Cell> cell);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    session::Cell m_cell;
};

// The objects by keyboard, in the main window. Anywhere in it N selects the next
// object and P the previous one, and the picture takes the focus (Tab reaches it
// too); the menu key or Shift+F10 opens the picture's menu at the selected object
// (at the picture's centre with none). While the picture has the focus:
//  - arrows move the selected object by one cell, with Shift by ten, each step shown
//    at once as a drag's frame is; a key press is one undoable step, however long
//    the key is held;
//  - Enter or F2 edits it ("Obiekt"), Delete removes it, Insert adds an object at
//    its cell (at the centre with none selected), Esc ends the selection.
// The title's readout follows the selected object's cell. A user who presses none
// of these keys sees nothing of it.
class ObjectKeys : public QObject {
    Q_OBJECT
public:
    static constexpr int kFarStep = 10;

    ObjectKeys(session::Session& session, Tmain_w& main_w, PictureEditor& editor);

    std::optional<std::size_t> selected() const { return m_selected; }
    void select(std::optional<std::size_t> index);
    SelectionMarker* marker() { return m_marker; }
    // The picture in words, for a screen reader: the number of objects, the selected
    // one's name, cell and C, the readout and the probe's line.
    QString pictureDescription() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool keyPress(QObject* watched, const QKeyEvent& key);
    bool keyRelease(const QKeyEvent& key);
    void step(int dx, int dy, bool newPress, bool continues);
    void finishMove();
    void followTable();
    void showSelection();
    // The selected object's cell, or the picture's centre with none.
    session::Cell selectedCell() const;
    std::size_t count() const;

    session::Session& m_session;
    Tmain_w& m_main;
    PictureEditor& m_editor;
    SelectionMarker* m_marker;
    std::optional<std::size_t> m_selected;
    // A move by a held arrow key under way, of this object (the session's move).
    std::optional<std::size_t> m_move;
    // The arrow released last, with the time of its release: the window system may
    // report a held key's repeat as a release and a press at one time; the move that
    // press begins joins the step before it.
    int m_releasedKey = 0;
    quint64 m_releasedAt = 0;
};

} // namespace zorvane::ui
