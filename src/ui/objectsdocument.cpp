#include "ui/objectsdocument.h"

#include "ui/appinfo.h"
#include "ui/dialogs.h"

#include <QMessageBox>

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

void ObjectsDocument::loaded(const std::string& fileName, objects::LineEnd lineEnd)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(fileName, error);
    m_fileName = error ? fileName : absolute.string();
    m_lineEnd = lineEnd;
    m_session.objectsReplaced();
    emit replaced();
    followHistory();
}

void ObjectsDocument::cleared()
{
    m_fileName.clear();
    m_lineEnd = objects::LineEnd::Lf;
    m_session.objectsReplaced();
    emit replaced();
    followHistory();
}

bool ObjectsDocument::save()
{
    if (m_fileName.empty())
        return saveAs();
    return saveTo(m_fileName);
}

bool ObjectsDocument::saveAs()
{
    // The one save dialog also serves pictures and data: never offer their last name.
    const QString chosen = askSaveName(m_saveDialog, m_fileName.empty() ? tr("obiekty.txt")
                                                                        : QString::fromLocal8Bit(m_fileName.c_str()));
    if (chosen.isEmpty())
        return false;
    if (!saveTo(chosen.toLocal8Bit().toStdString()))
        return false;
    emit savedAs(chosen);
    return true;
}

bool ObjectsDocument::saveTo(const std::string& fileName)
{
    if (platform::Status s = objects::saveObjectsFile(fileName, m_session.model().table, m_lineEnd); !s.ok()) {
        showErrorBox(&m_dialogParent, s.message());
        return false;
    }
    m_fileName = fileName;
    m_session.objectsSaved();
    followHistory();
    return true;
}

bool ObjectsDocument::maybeSave()
{
    if (!modified())
        return true;
    QMessageBox box(QMessageBox::Warning, kApplicationTitle, tr("Zapisać zmiany w pliku obiektów?"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, &m_dialogParent);
    box.setObjectName(QStringLiteral("saveChanges"));
    box.setDefaultButton(QMessageBox::Save);
    box.setWindowFlags(kCloseOnlyDialog);
    switch (box.exec()) {
    case QMessageBox::Save: return save();
    case QMessageBox::Discard: return true;
    default: return false;
    }
}

} // namespace zorvane::ui
