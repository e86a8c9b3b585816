#include "ui/examplesmenu.h"

#include "objects/examples.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <string>

namespace zorvane::ui {

namespace {

QString text(std::string_view polish)
{
    return QCoreApplication::translate(kExamplesContext, std::string(polish).c_str());
}

} // namespace

QString examplesFolder()
{
    const QString installed = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                              QStringLiteral("/" ZORVANE_EXAMPLES_FROM_BIN));
    if (QFileInfo(installed).isDir())
        return installed;
    return QStringLiteral(ZORVANE_EXAMPLES_SOURCE);
}

QMenu* addExamplesMenu(QMenu& menu, std::function<void(const QString& path, const QString& description)> open)
{
    QMenu* examples = menu.addMenu(QCoreApplication::translate("zorvane::ui::Tconf", "Przykłady"));
    examples->setObjectName(QStringLiteral("Przyklady1"));
    examples->setToolTipsVisible(true);
    const QString folder = examplesFolder();
    int n = 0;
    for (const objects::Example& example : objects::examples()) {
        QAction* item = examples->addAction(text(example.polish.title));
        item->setObjectName(QStringLiteral("Przyklad%1").arg(++n));
        const QString description = text(example.polish.description);
        item->setToolTip(description);
        item->setStatusTip(description);
        const QString path = folder + QLatin1Char('/') + QString::fromUtf8(example.file.data(), qsizetype(example.file.size()));
        QObject::connect(item, &QAction::triggered, examples, [open, path, description] { open(path, description); });
    }
    return examples;
}

QString ExamplesTranslator::translate(const char* context, const char* sourceText, const char*, int) const
{
    if (context == nullptr || sourceText == nullptr || std::strcmp(context, kExamplesContext) != 0)
        return {};
    for (const objects::Example& example : objects::examples()) {
        if (example.polish.title == sourceText)
            return QString::fromUtf8(example.english.title.data(), qsizetype(example.english.title.size()));
        if (example.polish.description == sourceText)
            return QString::fromUtf8(example.english.description.data(), qsizetype(example.english.description.size()));
    }
    return {};
}

} // namespace zorvane::ui
