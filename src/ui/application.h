#pragma once

#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "session/session.h"
#include "ui/objectkeys.h"
#include "ui/pictureeditor.h"
#include "ui/uicontrols.h"
#include "ui/undokeys.h"

#include <QStringList>

#include <memory>

namespace zorvane::ui {

// The running program's windows and state, made in the start order: the session,
// the main window (its creation handler runs), then the configuration window (its
// creation handler runs) shown at once, and the picture's editors. The main window shows when show() is
// called, just before the message loop; the configuration window is then the
// active one, with the focus in the file name. Needs a QApplication.
class Windows {
public:
    Windows();
    ~Windows();
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;

    void show();
    // Both windows fitted to the screens they open on, and placed where they fit.
    void fitOnScreen();

    session::Session& session() { return *m_session; }
    session::Model& model() { return m_session->model(); }
    Tmain_w& main_w() { return *m_main; }
    Tconf& conf() { return *m_conf; }
    UiControls& controls() { return m_conf->controls(); }
    ObjectsDocument& document() { return m_conf->document(); }
    // The picture as an editor of the objects, by the mouse.
    PictureEditor& editor() { return *m_editor; }
    // The objects by keyboard in the main window.
    ObjectKeys& keys() { return *m_keys; }

private:
    std::unique_ptr<session::Session> m_session;
    std::unique_ptr<Tmain_w> m_main;
    std::unique_ptr<Tconf> m_conf;
    std::unique_ptr<PictureEditor> m_editor;
    std::unique_ptr<ObjectKeys> m_keys;
    std::unique_ptr<UndoKeys> m_undoKeys;
};

// Sets the application's title, version and product-version text.
void setApplicationInfo();

// The windows' language: Polish, their own, or English from the catalogue built
// into the program.
enum class Language { Polish, English };

// The language for the user's languages in order of preference, as Qt reads them
// from LANGUAGE, LC_ALL, LC_MESSAGES and LANG (QLocale::system().uiLanguages()):
// English when an English entry comes before every Polish one; Polish otherwise,
// also for the C locale and for languages without a catalogue.
Language chooseLanguage(const QStringList& uiLanguages);

// Installs the translations for `language` in the application: for English the
// windows' English catalogue (Qt's own texts are English already); for Polish
// installQtTranslation(). False when a catalogue could not be loaded.
bool installTranslations(Language language);

// Installs Qt's own Polish translation, so that the standard dialogs (the file
// dialog, the error box's button) speak the program's language whatever the locale.
// False when the translation is not installed (Debian's qt6-translations-l10n); the
// dialogs then stay in English.
bool installQtTranslation();

// "zorvane 1.6.1.0 (Prototyp)".
QString versionLine();

} // namespace zorvane::ui
