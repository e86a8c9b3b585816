#pragma once

#include "objects/writer.h"
#include "session/saver.h"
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
    // The saves asked for are finished first.
    ~ObjectsDocument() override;

    // After a successful load of `fileName` (as typed): a new document, no history;
    // `stamp` is what the file held, which a save checks before replacing it.
    void loaded(const std::string& fileName, objects::LineEnd lineEnd, const platform::FileStamp& stamp);
    // The file loaded is a ready example: the first save asks for a name, suggesting
    // the example's.
    void cameFromExample() { m_example = true; }
    // "Nowy": no file, no history, nothing unsaved.
    void cleared();
    // Objects restored from the copy kept when the program was stopped, belonging
    // to `fileName` (empty: none): unsaved, no history, and the file replaced
    // without a check, since what it held then is not known.
    void restored(const std::string& fileName, objects::LineEnd lineEnd);
    // The program is being stopped: unsaved objects are kept as a copy for the next
    // start (session/recovery.h). False when it could not be written.
    bool keepRecoveryCopy();

    // Writes the objects to the file they were loaded from (asking for a name when
    // there is none); saveAs() always asks. The file is written and synced off the
    // windows' thread (session::Saver), a save asked while another runs queued
    // behind it; one that takes longer than a moment goes on while the windows
    // answer, and the objects count as unsaved (the title's "*") until its file has
    // replaced the old one. False when nothing was saved (cancelled, or failed with
    // the error box shown); true also for a save still under way.
    bool save();
    bool saveAs();
    // Whether a save runs or waits; waitSaves() waits for them and takes what they
    // did (tests, and before the objects could be lost).
    bool saving() const { return m_saver.busy(); }
    void waitSaves();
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
    // `named`: under a name just chosen. `toTheEnd`: waits for the save however long.
    bool saveTo(const std::string& fileName, bool checked, bool named, bool toTheEnd);
    // What the saves finished did, shown; false when one of them saved nothing.
    bool savesDone(bool toTheEnd);
    bool saveDone(const session::Saver::Done& done, bool toTheEnd);
    enum class Changed { replace, saveAs, cancel };
    Changed askChangedOnDisk(const std::string& fileName);
    // Tells the windows what changed, after the session's history did.
    void followHistory();

    session::Session& m_session;
    QWidget& m_dialogParent;
    QFileDialog& m_saveDialog;
    bool m_modified = false;
    std::string m_fileName; // absolute, as the loader's bytes; empty: never loaded or saved
    objects::LineEnd m_lineEnd = objects::LineEnd::Lf;
    bool m_example = false; // m_fileName is an example's, not the user's
    std::vector<std::uint64_t> m_named; // the saves under a name just chosen
    session::Saver m_saver;             // last: it tells this document of its saves
};

} // namespace zorvane::ui
