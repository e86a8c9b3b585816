#include "ui/objectsdocument.h"

#include "ui/appinfo.h"
#include "ui/dialogs.h"
#include "ui/mnemonics.h"

#include <QMessageBox>
#include <QPushButton>

#include <filesystem>

namespace zorvane::ui {

ObjectsDocument::ObjectsDocument(session::Session& session, QWidget& dialogParent, QFileDialog& saveDialog)
    : m_session(session), m_dialogParent(dialogParent), m_saveDialog(saveDialog)
{
    m_session.onEdited([this] { followHistory(); });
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
    m_stamp = stamp;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(fileName, error);
    m_fileName = error ? fileName : absolute.string();
    m_example = false;
    m_lineEnd = lineEnd;
    m_session.objectsReplaced();
    emit replaced();
    followHistory();
}

void ObjectsDocument::cleared()
{
    m_fileName.clear();
    m_stamp.reset();
    m_example = false;
    m_lineEnd = objects::LineEnd::Lf;
    m_session.objectsReplaced();
    emit replaced();
    followHistory();
}

bool ObjectsDocument::save()
{
    if (m_fileName.empty() || m_example)
        return saveAs();
    return saveTo(m_fileName, true);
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
    if (!saveTo(chosen.toLocal8Bit().toStdString(), false))
        return false;
    emit savedAs(chosen);
    return true;
}

bool ObjectsDocument::saveTo(const std::string& fileName, bool checked)
{
    const std::string text = objects::objectsFileText(m_session.model().table, m_lineEnd);
    const objects::SaveResult result =
        objects::saveObjectsText(fileName, text, checked ? m_stamp : std::optional<platform::FileStamp>());
    if (result.changedOnDisk) {
        switch (askChangedOnDisk()) {
        case Changed::replace: return saveTo(fileName, false);
        case Changed::saveAs: return saveAs();
        case Changed::cancel: return false;
        }
    }
    if (!result.status.ok()) {
        showErrorBox(&m_dialogParent, result.status.message());
        return false;
    }
    m_fileName = fileName;
    m_stamp = result.stamp;
    m_example = false;
    m_session.objectsSaved();
    followHistory();
    return true;
}

ObjectsDocument::Changed ObjectsDocument::askChangedOnDisk()
{
    QMessageBox box(QMessageBox::Warning, kApplicationTitle,
                    tr("Plik zmienił się na dysku, odkąd go wczytano lub zapisano: zapisał go inny program "
                       "lub okno. Zastąpić go obiektami z tego okna (tamte zmiany przepadną), zapisać je pod "
                       "inną nazwą, czy anulować zapis?"),
                    QMessageBox::NoButton, &m_dialogParent);
    box.setObjectName(QStringLiteral("changedOnDisk"));
    box.setInformativeText(QString::fromLocal8Bit(m_fileName.c_str()));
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
    if (!modified())
        return true;
    QMessageBox box(QMessageBox::Warning, kApplicationTitle, tr("Zapisać zmiany w pliku obiektów?"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, &m_dialogParent);
    box.setObjectName(QStringLiteral("saveChanges"));
    box.setDefaultButton(QMessageBox::Save);
    addMnemonics(box.buttons());
    box.setWindowFlags(kCloseOnlyDialog);
    switch (box.exec()) {
    case QMessageBox::Save: return save();
    case QMessageBox::Discard: return true;
    default: return false;
    }
}

} // namespace zorvane::ui
