#pragma once

#include "objects/writer.h"
#include "session/session.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <string>

class QFileDialog;
class QWidget;

namespace zorvane::ui {

// The objects as a document: the file they came from and its line ends, the
// history of their edits, whether they differ from the file (the history's clean
// state), saving them, and asking before unsaved edits are lost. The edits
// themselves are the picture editor's (pictureeditor.h), which puts each on this
// history.
class ObjectsDocument : public QObject {
    Q_OBJECT
public:
    // Dialogs show over `dialogParent`; a name to save under is asked with
    // `saveDialog`, the one save dialog that also serves the pictures and the data.
    ObjectsDocument(session::Session& session, QWidget& dialogParent, QFileDialog& saveDialog);

    QUndoStack& history() { return m_history; }

    // After a successful load of `fileName` (as typed): a new document, no history.
    void loaded(const std::string& fileName, objects::LineEnd lineEnd);
    // "Nowy": no file, no history, nothing unsaved.
    void cleared();

    // Writes the objects to the file they were loaded from (asking for a name when
    // there is none); saveAs() always asks. False when nothing was saved (cancelled,
    // or failed with the error box shown).
    bool save();
    bool saveAs();
    // Before the objects could be lost (quitting, loading another file): with
    // unsaved edits asks whether to save them. False when the user cancels, or the
    // save they asked for failed.
    bool maybeSave();

signals:
    // Other objects altogether: a file was loaded, or "Nowy" emptied the table.
    void replaced();
    // The objects now differ from their file, or no longer do.
    void modifiedChanged(bool modified);
    // Saved under a name the user chose.
    void savedAs(const QString& fileName);

private:
    bool saveTo(const std::string& fileName);

    session::Session& m_session;
    QWidget& m_dialogParent;
    QFileDialog& m_saveDialog;
    QUndoStack m_history;
    std::string m_fileName; // absolute, as the loader's bytes; empty: never loaded or saved
    objects::LineEnd m_lineEnd = objects::LineEnd::Lf;
};

} // namespace zorvane::ui
