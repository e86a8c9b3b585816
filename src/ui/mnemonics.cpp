#include "ui/mnemonics.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyleOptionMenuItem>

#include <set>

namespace zorvane::ui {

namespace {

// Where in the caption the item's letter stands.
const char* const kMnemonicIndex = "zorvane_mnemonic";

int mnemonicIndex(const QAction* action)
{
    const QVariant index = action->property(kMnemonicIndex);
    return index.isValid() ? index.toInt() : -1;
}

// In a bar only the menus take letters (its status displays are no commands).
void assign(const QList<QAction*>& actions, bool menusOnly)
{
    // Fresh for each call, so letters are unique within one menu only and submenus may use them
    // again.
    std::set<char32_t> used;
    for (QAction* action : actions) {
        if (action->isSeparator() || action->text().isEmpty() || (menusOnly && action->menu() == nullptr))
            continue;
        const QString text = action->text();
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i).toLower();
            // insert() reports false for a letter already taken and the search moves on: after
            // "Plik" has taken p, "Pomoc" gets o, at index 1. An item whose letters are all taken
            // gets none.
            if (c.isLetter() && used.insert(c.unicode()).second) {
                action->setProperty(kMnemonicIndex, i);
                break;
            }
        }
    }
}

QAction* actionFor(const QList<QAction*>& actions, const QString& typed)
{
    // Keys that type no single letter, such as the arrows or Return, match nothing here and keep
    // their usual effect in the menu.
    if (typed.size() != 1 || !typed.at(0).isLetter())
        return nullptr;
    const QChar wanted = typed.at(0).toLower();
    for (QAction* action : actions) {
        if (action->isVisible() && action->isEnabled() && mnemonicOf(action) == wanted)
            return action;
    }
    return nullptr;
}

// Draws an item's caption with its letter underlined, as Qt draws an "&" letter.
class MnemonicStyle final : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (item == nullptr || widget == nullptr || (element != CE_MenuItem && element != CE_MenuBarItem)) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // A menu item's text is the caption, then a tab and the shortcut.
        const qsizetype tab = item->text.indexOf(QLatin1Char('\t'));
        // Without a tab, indexOf() gives -1 and left(-1) returns the whole text.
        const QString caption = item->text.left(tab);
        // The style option does not say which action it draws, so the action is found by its
        // caption among the widget's own.
        for (const QAction* action : widget->actions()) {
            const int index = mnemonicIndex(action);
            if (index < 0 || action->text() != caption)
                continue;
            QStyleOptionMenuItem marked = *item;
            QString text = caption;
            text.replace(QLatin1Char('&'), QStringLiteral("&&"));
            // Each "&" before the letter has been doubled and pushes it one place on: for "A&B"
            // with index 2 the text is "A&&B", the mark goes in at 2 + 1 = 3, and "A&&&B" shows a
            // plain "&" and an underlined B.
            text.insert(index + static_cast<int>(caption.left(index).count(QLatin1Char('&'))), QLatin1Char('&'));
            marked.text = tab < 0 ? text : text + item->text.mid(tab);
            QProxyStyle::drawControl(element, &marked, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

QStyle* mnemonicStyle()
{
    // setStyle() takes no ownership, so the application owns the style. The QPointer turns null
    // when the application goes, and a later one gets a new style.
    static QPointer<MnemonicStyle> style;
    if (style.isNull()) {
        style = new MnemonicStyle;
        style->setParent(qApp);
    }
    return style;
}

// The letters typed in an open menu, or in the bar that Alt has selected.
class MnemonicKeys final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift and Alt may be held; with Ctrl or another modifier the key is left to the menu or
        // bar.
        if ((key->modifiers() & ~(Qt::AltModifier | Qt::ShiftModifier)) != Qt::NoModifier)
            return false;
        if (auto* menu = qobject_cast<QMenu*>(watched)) {
            QAction* action = actionFor(menu->actions(), key->text());
            if (action == nullptr)
                return false;
            // As a person choosing it with the arrows and Enter: a submenu opens, an
            // item is triggered and the menus close.
            menu->setActiveAction(action);
            // This event passes through the same filter again, but it carries no text, so
            // actionFor() finds nothing and the menu receives it.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(menu, &enter);
            return true;
        }
        if (auto* bar = qobject_cast<QMenuBar*>(watched)) {
            QAction* action = actionFor(bar->actions(), key->text());
            if (action == nullptr || action->menu() == nullptr)
                return false;
            bar->setActiveAction(action);
            return true;
        }
        return false;
    }
};

MnemonicKeys* mnemonicKeys()
{
    static QPointer<MnemonicKeys> keys;
    if (keys.isNull())
        keys = new MnemonicKeys(qApp);
    return keys;
}

} // namespace

QChar mnemonicOf(const QAction* action)
{
    const int index = mnemonicIndex(action);
    // The position was stored for the caption of that time; the bound check covers a caption that
    // has since become shorter.
    return index < 0 || index >= action->text().size() ? QChar() : action->text().at(index).toLower();
}

void addMnemonics(QMenu* menu)
{
    assign(menu->actions(), false);
    menu->setStyle(mnemonicStyle());
    menu->installEventFilter(mnemonicKeys());
    for (QAction* action : menu->actions()) {
        if (action->menu() != nullptr)
            addMnemonics(action->menu());
    }
}

void addMnemonics(QMenuBar* bar)
{
    // The letters must be assigned before the loop, which reads them back with mnemonicOf() to
    // make the shortcuts.
    assign(bar->actions(), true);
    bar->setStyle(mnemonicStyle());
    bar->installEventFilter(mnemonicKeys());
    for (QAction* action : bar->actions()) {
        QMenu* menu = action->menu();
        if (menu == nullptr)
            continue;
        addMnemonics(menu);
        const QChar letter = mnemonicOf(action);
        if (letter.isNull())
            continue;
        // The shortcut belongs to the bar's window, so the bar must already be in its window when
        // this runs. One call per bar: a second would register the same keys twice, and Qt treats
        // such shortcuts as ambiguous.
        auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Alt+") + letter.toUpper()), bar->window());
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, bar, [bar, action] { bar->setActiveAction(action); });
    }
}

void addMnemonics(const QList<QAbstractButton*>& buttons)
{
    std::set<char32_t> used;
    for (const QAbstractButton* button : buttons) {
        const QString text = button->text();
        for (int i = 0; i + 1 < text.size(); ++i) {
            if (text.at(i) == QLatin1Char('&') && text.at(i + 1) != QLatin1Char('&'))
                used.insert(text.at(i + 1).toLower().unicode());
        }
    }
    for (QAbstractButton* button : buttons) {
        const QString text = button->text();
        if (text.contains(QLatin1Char('&')))
            continue;
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i).toLower();
            if (c.isLetter() && used.insert(c.unicode()).second) {
                button->setText(text.left(i) + QLatin1Char('&') + text.mid(i));
                break;
            }
        }
    }
}

} // namespace zorvane::ui
