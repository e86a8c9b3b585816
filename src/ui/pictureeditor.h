#pragma once

#include "objects/objecttable.h"
#include "session/readout.h"
#include "session/session.h"

#include <QMouseEvent>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QWidget>

#include <optional>

namespace zorvane::ui {

class ObjectsDocument;
class Tmain_w;

// The picture as an editor of the objects: drag an object with the left button
// (Esc puts it back), add, edit and delete with the right button's menu; every edit
// is one step of the session's history (a whole drag one step), and the picture, the
// memo and the slider ranges follow it at once (Session::liveUpdate). The file the
// objects belong to, and saving them, are the document's (objectsdocument.h).
class PictureEditor : public QObject {
    Q_OBJECT
public:
    // The error box for too many objects shows over `errorParent`.
    PictureEditor(session::Session& session, Tmain_w& main_w, ObjectsDocument& document, QWidget& errorParent);

    ObjectsDocument& document() { return m_document; }

    bool dragging() const { return m_drag.has_value() && m_drag->started; }

    // The edits as the picture's menu makes them, also for the keyboard: each asks
    // with the dialog "Obiekt" where it needs values, and is one undoable step.
    void contextMenu(QPoint global, session::Cell cell);
    void addAt(session::Cell cell);
    void editAt(std::size_t index);
    void removeAt(std::size_t index);
    // "Dodaj rząd obiektów..." and "Dodaj pierścień obiektów...": the dialog
    // prefilled from the cell, the objects added as one step.
    void addSeveralAt(session::Cell cell, bool ring);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Drag {
        std::size_t index = 0;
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
    void edit(const session::Edit& edit);
    // The picture pixel under the pointer, held to the picture: from the position in
    // the window, which keeps the screen pixel, as the readout takes it.
    session::Cell cellAt(const QMouseEvent& event) const;

    session::Session& m_session;
    Tmain_w& m_main;
    ObjectsDocument& m_document;
    QWidget& m_errorParent;
    std::optional<Drag> m_drag;
    std::optional<QPointF> m_pressedAt; // in the window, of the last press on the picture
};

} // namespace zorvane::ui
