#include "ui/accessibility.h"

#include "ui/appinfo.h"
#include "ui/widgets.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QScrollBar>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAccessibleObject>
#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSpinBox>

#include <algorithm>
#include <vector>

namespace zorvane::ui {

namespace {

const char* const kHidden = "zorvane_readersHidden";

QHash<const QObject*, std::function<QString()>>& descriptions()
{
    static QHash<const QObject*, std::function<QString()>> all;
    return all;
}

bool hidden(const QWidget* widget)
{
    return widget->property(kHidden).toBool();
}

// The children a screen reader is shown, as Qt's own interfaces pick them, but for
// those hidden from it.
QList<QWidget*> shownChildren(const QWidget* parent)
{
    QList<QWidget*> out;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w != nullptr && !w->isWindow() && qobject_cast<QMenu*>(w) == nullptr && !hidden(w))
            out << w;
    }
    return out;
}

// The widgets that Tab reaches, in the order it reaches them, from `window`'s start.
QList<QWidget*> tabChain(QWidget* window)
{
    QList<QWidget*> chain;
    for (QWidget* w = window->nextInFocusChain(); w != nullptr && w != window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) != 0 && !chain.contains(w))
            chain << w;
    }
    return chain;
}

// A window's client area: its children in the order Tab goes through them (a child
// holding no stop of the Tab order follows the child made before it), so that a
// screen reader's order is the keyboard's.
class ClientAccessible final : public QAccessibleWidget {
public:
    explicit ClientAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Client) {}

    int childCount() const override { return static_cast<int>(ordered().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> children = ordered();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (child == nullptr || !child->object() || !child->object()->isWidgetType())
            return -1;
        return static_cast<int>(ordered().indexOf(static_cast<QWidget*>(child->object())));
    }

private:
    QList<QWidget*> ordered() const
    {
        const QList<QWidget*> chain = tabChain(widget()->window());
        const QList<QWidget*> children = shownChildren(widget());
        std::vector<std::pair<qsizetype, QWidget*>> ranked;
        qsizetype rank = -1;
        for (QWidget* child : children) {
            qsizetype first = -1;
            for (qsizetype k = 0; k < chain.size() && first < 0; ++k) {
                if (chain[k] == child || child->isAncestorOf(chain[k]))
                    first = k;
            }
            if (first >= 0)
                rank = first;
            ranked.emplace_back(rank, child);
        }
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        QList<QWidget*> out;
        for (const auto& [r, child] : ranked)
            out << child;
        return out;
    }
};

// The picture and the legends: images whose description is made when it is read.
class ImageAccessible final : public QAccessibleWidget {
public:
    explicit ImageAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description) {
            const auto found = descriptions().constFind(object());
            if (found != descriptions().constEnd())
                return (*found)();
        }
        return QAccessibleWidget::text(t);
    }
};

// The program itself: its title and what it is, not the path of its file.
class ApplicationAccessible final : public QAccessibleApplication {
public:
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description)
            return QCoreApplication::translate("zorvane::ui::Accessibility", "Pole wektorowe obiektów punktowych");
        return QAccessibleApplication::text(t);
    }
};

QAccessibleInterface* factory(const QString& key, QObject* object)
{
    if (object == qApp && key == QLatin1String("QApplication"))
        return new ApplicationAccessible;
    if (!object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (key == QLatin1String("zorvane::ui::ClientArea"))
        return new ClientAccessible(widget);
    if (key == QLatin1String("zorvane::ui::ImageWidget"))
        return new ImageAccessible(widget);
    return nullptr;
}

// "value (from minimum to maximum)", in the windows' language.
QString valueAndRange(int value, int minimum, int maximum)
{
    return QCoreApplication::translate("zorvane::ui::Accessibility", "%1 (od %2 do %3)")
        .arg(value)
        .arg(minimum)
        .arg(maximum);
}

void followValue(QAbstractSlider* slider)
{
    const auto describe = [slider] {
        slider->setAccessibleDescription(valueAndRange(slider->value(), slider->minimum(), slider->maximum()));
    };
    describe();
    QObject::connect(slider, &QAbstractSlider::valueChanged, slider, describe);
    QObject::connect(slider, &QAbstractSlider::rangeChanged, slider, describe);
}

void followValue(SpinEdit* spin)
{
    const auto describe = [spin] {
        spin->setAccessibleDescription(valueAndRange(spin->spinValue(), spin->minimum(), spin->maximum()));
    };
    describe();
    QObject::connect(spin, &SpinEdit::changed, spin, describe);
}

bool hasCaption(const QWidget* w)
{
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return !b->text().isEmpty();
    if (const auto* g = qobject_cast<const QGroupBox*>(w))
        return !g->title().isEmpty();
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return !l->text().isEmpty();
    return false;
}

} // namespace

void installAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(factory);
}

void nameForReaders(std::initializer_list<QWidget*> windows)
{
    for (QWidget* window : windows) {
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (w->accessibleName().isEmpty() && !hasCaption(w) && !w->toolTip().isEmpty())
                w->setAccessibleName(w->toolTip());
            // A list's scroll bar is named after the list.
            if (auto* bar = qobject_cast<QScrollBar*>(w); bar != nullptr && bar->accessibleName().isEmpty()) {
                for (QWidget* up = bar->parentWidget(); up != nullptr && up != window; up = up->parentWidget()) {
                    if (qobject_cast<QAbstractScrollArea*>(up) != nullptr && !up->accessibleName().isEmpty()) {
                        bar->setAccessibleName(QCoreApplication::translate("zorvane::ui::Accessibility",
                                                                           "%1: przewijanie")
                                                   .arg(up->accessibleName()));
                        break;
                    }
                }
            }
            if (auto* spin = qobject_cast<SpinEdit*>(w))
                followValue(spin);
            else if (auto* slider = qobject_cast<Slider*>(w))
                followValue(slider);
        }
    }
}

void describeAsImage(QWidget* widget, std::function<QString()> description)
{
    descriptions().insert(widget, std::move(description));
    QObject::connect(widget, &QObject::destroyed, [widget] { descriptions().remove(widget); });
}

void hideFromReaders(QWidget* widget)
{
    widget->setProperty(kHidden, true);
}

} // namespace zorvane::ui
