#pragma once

#include <QChar>

class QAbstractButton;
class QAction;
class QMenu;
class QMenuBar;

// Alt+letter keys (mnemonics) for the menus and their items. Each item gets the first
// letter of its caption that no other item of its menu (or menu bar) has, so the
// letters are unique within each menu and follow from the captions alone. The
// captions stay exactly as they are (no "&" enters an action's text); the letter is
// underlined only where the menus are drawn. Alt+letter opens a menu of the bar
// from anywhere in its window; in an open menu, or in the bar once Alt has
// selected it, the letter alone chooses (a submenu opens).
namespace zorvane::ui {

// The bar's menus and all the items under them, submenus included.
void addMnemonics(QMenuBar* bar);
// One menu and its submenus (a menu made on the spot, such as the picture's).
void addMnemonics(QMenu* menu);

// Push buttons shown together (a message box's): each without an Alt letter gets the
// first letter of its caption that none of the others has, marked the Qt way ("&"),
// so Alt+letter presses it.
void addMnemonics(const QList<QAbstractButton*>& buttons);

// The item's letter, lower case; a null character for none.
QChar mnemonicOf(const QAction* action);

} // namespace zorvane::ui
