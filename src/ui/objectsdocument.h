#pragma once

#include "objects/writer.h"
#include "session/session.h"

#include <QObject>
#include <QString>

#include <optional>
#include <string>

class QFileDialog;
class QWidget;

namespace zorvane::ui {

// The objects as a document: the file they came from and its line ends, saving
// them, and asking before unsaved edits are lost; whether there are any is the
// session's history's (session/history.h), which this follows for the windows. The
// edits themselves are made through the session, by the picture editor
// (pictureeditor.h), the keys (objectkeys.h) and "Edycja".
class ObjectsDocument : public QObject {
    Q_OBJECT
public:
    // Dialogs show over `dialogParent`; a name to save under is asked with
    // `saveDialog`, the one save dialog that also serves the pictures and the data.
    ObjectsDocument(session::Session& session, QWidget& dialogParent, QFileDialog& saveDialog);

    // After a successful load of `fileName` (as typed): a new document, no history;
    // `stamp` is what the file held, which a save checks before replacing it.
    void loaded(const std::string& fileName, objects::LineEnd lineEnd, const platform::FileStamp& stamp);
    // The file loaded is a ready example: the first save asks for a name, suggesting
    // the example's.
    void cameFromExample() { m_example = true; }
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
    bool modified() const { return m_session.history().modified(); }

signals:
    // Other objects altogether: a file was loaded, or "Nowy" emptied the table.
    void replaced();
    // The objects or their history changed: an edit, an undo or a redo, a step of a
    // move, a load, a save.
    void changed();
    // The objects now differ from their file, or no longer do.
    void modifiedChanged(bool modified);
    // Saved under a name the user chose.
    void savedAs(const QString& fileName);

private:
    // `checked`: only while the file still holds what was loaded or last saved,
    // else the user is asked (replace, save under another name, or cancel).
    bool saveTo(const std::string& fileName, bool checked);
    enum class Changed { replace, saveAs, cancel };
    Changed askChangedOnDisk();
    // Tells the windows what changed, after the session's history did.
    void followHistory();

    session::Session& m_session;
    QWidget& m_dialogParent;
    QFileDialog& m_saveDialog;
    bool m_modified = false;
    std::string m_fileName; // absolute, as the loader's bytes; empty: never loaded or saved
    objects::LineEnd m_lineEnd = objects::LineEnd::Lf;
    // What m_fileName held when loaded or last saved; none: nothing to keep.
    std::optional<platform::FileStamp> m_stamp;
    bool m_example = false; // m_fileName is an example's, not the user's
};

} // namespace zorvane::ui
