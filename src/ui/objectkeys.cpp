#include "ui/objectkeys.h"

#include "objects/editing.h"
#include "session/snapgrid.h"
#include "ui/Unit1.h"
#include "ui/accessibility.h"
#include "platform/textcodec.h"
#include "ui/objectsdocument.h"
#include "ui/pictureeditor.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace zorvane::ui {

namespace {
constexpr int kPictureSize = field::kPictureSize;
// The marker's square: this many pixels from the cell to its inner edge.
constexpr int kMarkerGap = 5;

bool inPicture(int x, int y)
{
    return x >= 0 && x < kPictureSize && y >= 0 && y < kPictureSize;
}

// One step of a coordinate, held to the picture unless it already lies outside.
int stepped(int value, int delta, std::int32_t grid)
{
    if (grid > 0 && delta != 0) {
        // To the next grid line that way; none inside the picture: where it is.
        const std::int32_t next = session::steppedOnGrid(value, delta, grid);
        return next >= 0 && next < kPictureSize ? next : value;
    }
    const std::int64_t next = std::int64_t{value} + delta;
    return static_cast<int>(std::clamp<std::int64_t>(next, std::min(value, 0), std::max(value, kPictureSize - 1)));
}
} // namespace

SelectionMarker::SelectionMarker(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("zaznaczenie"));
    // The marker lies over the picture, so mouse events have to pass through it to what is
    // beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void SelectionMarker::showAt(std::optional<session::Cell> cell)
{
    if (!cell) {
        hide();
        return;
    }
    m_cell = *cell;
    update();
    show();
}

void SelectionMarker::paintEvent(QPaintEvent*)
{
    // Black inside white, seen on any colour of the field; the cell itself stays
    // uncovered.
    QPainter painter(this);
    // The cell where the picture, shown smaller on a small screen, shows it.
    const QPoint at(m_cell.x * width() / kPictureSize, m_cell.y * height() / kPictureSize);
    const QRect inner(at.x() - kMarkerGap, at.y() - kMarkerGap, 2 * kMarkerGap + 1, 2 * kMarkerGap + 1);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(inner.adjusted(0, 0, -1, -1));
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(inner.adjusted(-1, -1, 0, 0));
}

ObjectKeys::ObjectKeys(session::Session& session, Tmain_w& main_w, PictureEditor& editor)
    : m_session(session), m_main(main_w), m_editor(editor)
{
    QWidget* picture = m_main.obiekty_i;
    m_marker = new SelectionMarker(picture->parentWidget());
    hideFromReaders(m_marker);
    m_marker->setGeometry(picture->geometry());
    connect(&m_main, &Tmain_w::pictureLaidOut, m_marker, [this] { m_marker->setGeometry(m_main.obiekty_i->geometry()); });
    m_marker->stackUnder(m_main.nav);
    // The picture is the last stop of the Tab order, reached only by keyboard.
    picture->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(m_main.fl_s, picture);
    for (QObject* watched : std::initializer_list<QObject*>{&m_main, m_main.bndx, m_main.bndy, m_main.synchr,
                                                            m_main.fl_s, picture})
        watched->installEventFilter(this);
    connect(&m_editor.document(), &ObjectsDocument::changed, this, &ObjectKeys::followTable);
    describeAsImage(picture, [this] { return pictureDescription(); });
    connect(&m_editor.document(), &ObjectsDocument::replaced, this, [this] {
        m_move.reset();
        select(std::nullopt);
    });
}

QString ObjectKeys::pictureDescription() const
{
    QStringList parts{tr("Obiekty: %1.").arg(count())};
    if (m_selected) {
        const objects::Tobiekt& o = m_session.model().table.obiekty[*m_selected];
        parts << tr("Zaznaczony: %1, komórka %2, %3, C %4.")
                     .arg(QString::fromStdString(platform::displayText(o.nazwa.view())))
                     .arg(o.x)
                     .arg(o.y)
                     .arg(objects::savedStrength(o.c));
    }
    // The readout, at the pointer or at the selected object's cell.
    const QString title = m_main.windowTitle();
    if (title.startsWith(QLatin1String("x, y: ")))
        parts << title + QLatin1Char('.');
    if (m_main.sonda_l != nullptr && m_main.sonda_l->isVisible())
        parts << m_main.sonda_l->text();
    parts << m_main.obiekty_i->toolTip();
    return parts.join(QLatin1Char(' '));
}

std::size_t ObjectKeys::count() const
{
    return m_session.model().table.inUse().size();
}

void ObjectKeys::select(std::optional<std::size_t> index)
{
    finishMove();
    // An index beyond the objects in use clears the selection.
    m_selected = index && *index < count() ? index : std::nullopt;
    showSelection();
}

session::Cell ObjectKeys::selectedCell() const
{
    if (!m_selected)
        return {kPictureSize / 2, kPictureSize / 2};
    const objects::Tobiekt& o = m_session.model().table.obiekty[*m_selected];
    return {o.x, o.y};
}

void ObjectKeys::showSelection()
{
    if (!m_selected) {
        m_marker->showAt(std::nullopt);
        return;
    }
    const session::Cell cell = selectedCell();
    m_marker->showAt(cell);
    // Reports the cell as if the pointer were there; an object outside the picture has no such
    // position.
    if (inPicture(cell.x, cell.y))
        m_main.obrazMouseMove(cell.x, cell.y);
}

void ObjectKeys::followTable()
{
    // An edit, an undo or a load may have taken the selected object away.
    if (m_selected && *m_selected >= count()) {
        // The move's index is no longer valid, so the move is discarded without a commit.
        m_move.reset();
        m_selected.reset();
    }
    // The marker and the title go where an undo or redo put the object.
    showSelection();
}

bool ObjectKeys::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: return keyPress(watched, *static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease: return keyRelease(*static_cast<QKeyEvent*>(event));
    case QEvent::FocusOut:
        // Once the focus has left, the arrow's release may not come to the picture, so the move
        // ends here.
        if (watched == m_main.obiekty_i)
            finishMove();
        return false;
    default: return false;
    }
}

bool ObjectKeys::keyPress(QObject* watched, const QKeyEvent& key)
{
    if (m_editor.dragging())
        return false;
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const int k = key.key();
    if (modifiers == Qt::NoModifier && (k == Qt::Key_N || k == Qt::Key_P)) {
        const std::size_t n = count();
        if (n == 0) {
            select(std::nullopt);
        } else if (k == Qt::Key_N) {
            select(m_selected ? (*m_selected + 1) % n : 0);
        } else {
            select(m_selected ? (*m_selected + n - 1) % n : n - 1);
        }
        m_main.obiekty_i->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if ((k == Qt::Key_Menu && modifiers == Qt::NoModifier) || (k == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        finishMove();
        const session::Cell cell = selectedCell();
        m_editor.contextMenu(m_main.obiekty_i->mapToGlobal(m_main.cellOnLayer(cell)), cell);
        return true;
    }
    if (watched != m_main.obiekty_i)
        return false;
    const bool far = modifiers == Qt::ShiftModifier;
    if (modifiers == Qt::NoModifier || far) {
        const int d = far ? kFarStep : 1;
        // A repeat of the arrow just released, reported as a release and a press at
        // one time: its move joins the step before.
        const bool repeatAfterRelease = !m_move && k == m_releasedKey &&
                                        (key.isAutoRepeat() || key.timestamp() == m_releasedAt);
        const bool newPress = !key.isAutoRepeat() && !repeatAfterRelease;
        switch (k) {
        case Qt::Key_Left: step(-d, 0, newPress, repeatAfterRelease); return true;
        case Qt::Key_Right: step(d, 0, newPress, repeatAfterRelease); return true;
        case Qt::Key_Up: step(0, -d, newPress, repeatAfterRelease); return true;
        case Qt::Key_Down: step(0, d, newPress, repeatAfterRelease); return true;
        default: break;
        }
    }
    if (modifiers != Qt::NoModifier)
        return false;
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        finishMove();
        if (m_selected)
            m_editor.editAt(*m_selected);
        return true;
    case Qt::Key_Delete:
        finishMove();
        if (m_selected) {
            const std::size_t index = *m_selected;
            m_selected.reset();
            m_editor.removeAt(index);
            showSelection();
        }
        return true;
    case Qt::Key_Insert: {
        finishMove();
        const std::size_t before = count();
        m_editor.addAt(selectedCell());
        if (count() > before)
            select(count() - 1);
        return true;
    }
    case Qt::Key_Escape:
        if (!m_selected)
            return false;
        select(std::nullopt);
        return true;
    default: return false;
    }
}

bool ObjectKeys::keyRelease(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The releases of a held key's repeats keep the move going.
        if (!key.isAutoRepeat() && m_move) {
            // The key and time are noted after the commit, for keyPress() to recognise a press
            // that belongs to the same held arrow.
            finishMove();
            m_releasedKey = key.key();
            m_releasedAt = key.timestamp();
            return true;
        }
        return false;
    default: return false;
    }
}

void ObjectKeys::step(int dx, int dy, bool newPress, bool continues)
{
    if (!m_selected)
        return;
    if (newPress)
        finishMove();
    m_releasedKey = 0;
    // An undo in the middle of the move has made it a step already.
    if (!m_move || m_session.history().movingIndex() != m_move) {
        m_move = *m_selected;
        m_session.beginMove(*m_move, continues);
    }
    const objects::Tobiekt& o = m_session.model().table.obiekty[*m_move];
    (void)m_session.moveTo({stepped(o.x, dx, m_session.values().siatka), stepped(o.y, dy, m_session.values().siatka)});
    showSelection();
}

void ObjectKeys::finishMove()
{
    if (!m_move)
        return;
    m_move.reset();
    (void)m_session.finishMove();
    showSelection();
}

} // namespace zorvane::ui
