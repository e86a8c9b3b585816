#pragma once

#include "objects/objecttable.h"
#include "objects/writer.h"
#include "session/model.h"
#include "session/readout.h"

#include <QMouseEvent>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QUndoStack>

#include <optional>
#include <string>

namespace zorvane::ui {

class Tconf;
class Tmain_w;

// The picture as an editor of the objects: drag an object with the left button
// (Esc puts it back), add, edit and delete with the right button's menu; every edit
// is one undoable step, and the picture, the memo and the slider ranges follow it
// at once (session::liveUpdate). Also the document side of the objects: the file they
// came from, whether they differ from it, saving, and asking before they are lost.
class ObjectEditor : public QObject {
    Q_OBJECT
public:
    ObjectEditor(session::Model& model, Tconf& conf, Tmain_w& main_w);

    QUndoStack& history() { return m_history; }

    // After a successful load of `fileName` (as typed): a new document, no history.
    void loaded(const std::string& fileName, objects::LineEnd lineEnd);

    // Writes the objects to the file they were loaded from (asking for a name when
    // there is none); saveAs() always asks. False when nothing was saved (cancelled,
    // or failed with the error box shown).
    bool save();
    bool saveAs();
    // Before the objects could be lost (quitting, loading another file): with
    // unsaved edits asks whether to save them. False when the user cancels, or the
    // save they asked for failed.
    bool maybeSave();

    bool dragging() const { return m_drag.has_value() && m_drag->started; }

    // "Nowy": no file, no history, nothing unsaved.
    void cleared();

    // The edits as the picture's menu makes them, also for the keyboard: each asks
    // with the dialog "Obiekt" where it needs values, and is one undoable step.
    void contextMenu(QPoint global, session::Cell cell);
    void addAt(session::Cell cell);
    void editAt(std::size_t index);
    void removeAt(std::size_t index);
    // A move made in steps (a held key): each step is shown at once as a drag's
    // frame is, and the whole move becomes one undoable step when committed; a move
    // that `continues` the last committed one of the same object joins its step.
    void previewMove(std::size_t index, const objects::Tobiekt& moved);
    void commitMove(std::size_t index, const objects::Tobiekt& original, bool continues);

signals:
    // The picture follows the table (after every edit, undo, redo and drag frame).
    void refreshed();
    // Other objects altogether: a file was loaded, or "Nowy" emptied the table.
    void replaced();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Drag {
        std::size_t index = 0;
        objects::Tobiekt original;
        QPoint pressedAt;
        bool started = false;
        session::Cell target;
        bool frameScheduled = false;
    };

    bool mousePress(const QMouseEvent& event);
    bool mouseMove(const QMouseEvent& event);
    bool mouseRelease(const QMouseEvent& event);
    void frame();
    void endDrag(bool keep);
    // Brings the picture and the memo up to date with the table.
    void refresh(bool dragging);
    bool saveTo(const std::string& fileName);
    // The picture pixel under the pointer, held to the picture: from the position in
    // the window, which keeps the screen pixel, as the readout takes it.
    session::Cell cellAt(const QMouseEvent& event) const;
    void cleanChanged(bool clean);

    session::Model& m_model;
    Tconf& m_conf;
    Tmain_w& m_main;
    QUndoStack m_history;
    std::optional<Drag> m_drag;
    std::optional<QPointF> m_pressedAt; // in the window, of the last press on the picture
    std::string m_fileName; // absolute, as the loader's bytes; empty: never loaded or saved
    objects::LineEnd m_lineEnd = objects::LineEnd::Lf;

    friend class TableCommand;
    friend class MoveCommand;
};

} // namespace zorvane::ui
