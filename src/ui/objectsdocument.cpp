#include "ui/objectsdocument.h"

#include "ui/appinfo.h"
#include "session/recovery.h"
#include "ui/dialogs.h"
#include "ui/mnemonics.h"

#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace zorvane::ui {

ObjectsDocument::ObjectsDocument(session::Session& session, QWidget& dialogParent, QFileDialog& saveDialog)
    : m_session(session), m_dialogParent(dialogParent), m_saveDialog(saveDialog),
      m_saver([this] { QMetaObject::invokeMethod(this, [this] { (void)savesDone(false); }, Qt::QueuedConnection); })
{
    m_session.onEdited([this] { followHistory(); });
}

ObjectsDocument::~ObjectsDocument()
{
    m_saver.waitIdle();
}

void ObjectsDocument::followHistory()
{
    if (modified() != m_modified) {
        m_modified = modified();
        emit modifiedChanged(m_modified);
    }
    emit changed();
}

void ObjectsDocument::loaded(const std::string& fileName, objects::LineEnd lineEnd, const platform::FileStamp& stamp)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(fileName, error);
    m_fileName = error ? fileName : absolute.string();
    m_example = false;
    m_saver.belongTo(m_fileName, stamp);
    m_lineEnd = lineEnd;
    m_session.objectsReplaced();
    emit replaced();
    followHistory();
}

void ObjectsDocument::cleared()
{
    m_fileName.clear();
    m_example = false;
    m_saver.belongTo({}, std::nullopt);
    m_lineEnd = objects::LineEnd::Lf;
    m_session.objectsReplaced();
    emit replaced();
    followHistory();
}

void ObjectsDocument::restored(const std::string& fileName, objects::LineEnd lineEnd)
{
    m_fileName = fileName;
    m_example = false;
    m_saver.belongTo(m_fileName, std::nullopt);
    m_lineEnd = lineEnd;
    m_session.objectsReplaced();
    m_session.objectsUnsaved();
    emit replaced();
    followHistory();
}

bool ObjectsDocument::keepRecoveryCopy()
{
    if (!modified())
        return true;
    return session::keepRecovery(session::recoveryFolder(), m_fileName,
                                 objects::objectsFileText(m_session.model().table, m_lineEnd))
        .ok();
}

bool ObjectsDocument::save()
{
    if (m_fileName.empty() || m_example)
        return saveAs();
    return saveTo(m_fileName, true, false, false);
}

bool ObjectsDocument::saveAs()
{
    // The one save dialog also serves pictures and data: never offer their last name.
    // An example's folder is the program's: offer its name alone, in the dialog's folder.
    const QString suggested = m_fileName.empty() ? tr("obiekty.txt")
                              : m_example        ? QString::fromLocal8Bit(std::filesystem::path(m_fileName).filename().c_str())
                                                 : QString::fromLocal8Bit(m_fileName.c_str());
    const QString chosen = askSaveName(m_saveDialog, suggested);
    if (chosen.isEmpty())
        return false;
    // The dialog asked before replacing a file of that name.
    return saveTo(chosen.toLocal8Bit().toStdString(), false, true, false);
}

// A save this fast is done as the key goes up; a slower disk does not stop the
// windows.
constexpr auto kSaveWait = std::chrono::milliseconds(250);

bool ObjectsDocument::saveTo(const std::string& fileName, bool checked, bool named, bool toTheEnd)
{
    const std::uint64_t id = m_saver.save(fileName, objects::objectsFileText(m_session.model().table, m_lineEnd),
                                          checked, m_session.history().revision());
    if (named)
        m_named.push_back(id);
    if (toTheEnd)
        m_saver.waitIdle();
    else if (!m_saver.waitIdleFor(kSaveWait))
        return true; // goes on; savesDone() comes when it is done
    return savesDone(toTheEnd);
}

void ObjectsDocument::waitSaves()
{
    m_saver.waitIdle();
    (void)savesDone(true);
}

bool ObjectsDocument::savesDone(bool toTheEnd)
{
    bool saved = true;
    for (const session::Saver::Done& done : m_saver.take())
        saved = saveDone(done, toTheEnd) && saved;
    return saved;
}

bool ObjectsDocument::saveDone(const session::Saver::Done& done, bool toTheEnd)
{
    const auto named = std::find(m_named.begin(), m_named.end(), done.id);
    const bool wasNamed = named != m_named.end();
    if (wasNamed)
        m_named.erase(named);
    if (done.result.changedOnDisk) {
        switch (askChangedOnDisk(done.fileName)) {
        case Changed::replace: return saveTo(done.fileName, false, wasNamed, toTheEnd);
        case Changed::saveAs: return saveAs();
        case Changed::cancel: return false;
        }
    }
    if (!done.result.status.ok()) {
        showErrorBox(&m_dialogParent, done.result.status.message());
        return false;
    }
    m_fileName = done.fileName;
    m_example = false;
    // Edits made while it was written are not in the file.
    if (done.revision == m_session.history().revision())
        m_session.objectsSaved();
    followHistory();
    if (wasNamed)
        emit savedAs(QString::fromLocal8Bit(done.fileName.c_str()));
    return true;
}

ObjectsDocument::Changed ObjectsDocument::askChangedOnDisk(const std::string& fileName)
{
    QMessageBox box(QMessageBox::Warning, kApplicationTitle,
                    tr("Plik zmienił się na dysku, odkąd go wczytano lub zapisano: zapisał go inny program "
                       "lub okno. Zastąpić go obiektami z tego okna (tamte zmiany przepadną), zapisać je pod "
                       "inną nazwą, czy anulować zapis?"),
                    QMessageBox::NoButton, &m_dialogParent);
    box.setObjectName(QStringLiteral("changedOnDisk"));
    box.setInformativeText(QString::fromLocal8Bit(fileName.c_str()));
    QPushButton* replace = box.addButton(tr("Zastąp"), QMessageBox::DestructiveRole);
    QPushButton* saveAs = box.addButton(tr("Zapisz jako..."), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    // Nothing is lost by a key pressed in haste.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.setWindowFlags(kCloseOnlyDialog);
    (void)box.exec();
    if (box.clickedButton() == replace)
        return Changed::replace;
    if (box.clickedButton() == saveAs)
        return Changed::saveAs;
    return Changed::cancel;
}

bool ObjectsDocument::maybeSave()
{
    // A save under way first: the question is about what it leaves unsaved.
    waitSaves();
    if (!modified())
        return true;
    QMessageBox box(QMessageBox::Warning, kApplicationTitle, tr("Zapisać zmiany w pliku obiektów?"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, &m_dialogParent);
    box.setObjectName(QStringLiteral("saveChanges"));
    box.setDefaultButton(QMessageBox::Save);
    addMnemonics(box.buttons());
    box.setWindowFlags(kCloseOnlyDialog);
    switch (box.exec()) {
    case QMessageBox::Save: return m_fileName.empty() ? saveAs() && (waitSaves(), !modified())
                                                      : saveTo(m_fileName, true, false, true);
    case QMessageBox::Discard: return true;
    default: return false;
    }
}

} // namespace zorvane::ui
