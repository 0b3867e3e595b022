#include "controls/grid/dropdown/TrackBarMemoDropDown.h"

#include "controls/grid/dropdown/rules/DropDownDraw.h"
#include "platform/core/Conversions.h"
#include "platform/grid/Keys.h"

#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace controls::grid::dropdown {

using namespace platform;

// --- track bar -------------------------------------------------------------------------------------------

TExtTrackBarDropDown::TExtTrackBarDropDown(QWidget* parent) : TExtCustomDropDown(parent)
{
    CreateDropDownForm();
    SetEditorEnabled(false);
    DropDownEnabled = true;
    SetEditType(etNumeric);
    DropDownHeader().SetVisible(false);
    DropDownFooter().SetVisible(false);
    ForceShadow = true;
}

void TExtTrackBarDropDown::CreateDropDownForm()
{
    TExtCustomDropDown::CreateDropDownForm();
    if (!m_trackBar) {
        m_trackBar = new QSlider(Qt::Horizontal, DropDownForm());
        m_trackBar->move(0, 0);
        m_trackBar->resize(m_trackBar->width(), 40);
        m_trackBar->setRange(m_min, m_max);
        m_trackBar->setTickPosition(QSlider::TicksBelow);
        DropDownForm()->installEventFilter(this);
    }
    disconnect(m_trackBar, nullptr, this, nullptr);
    connect(m_trackBar, &QSlider::valueChanged, this, [this](int v) { TrackBarChanged(v); });
}

void TExtTrackBarDropDown::BeforeDropDown()
{
    TExtCustomDropDown::BeforeDropDown();
    DropDownForm()->CancelOnDeActivate = false;
    const QSignalBlocker block(m_trackBar);
    m_trackBar->setRange(m_min, m_max);
    m_trackBar->setValue(m_position);
    m_trackBar->setPageStep(std::max(1, m_pageSize));
    m_trackBar->setTickInterval(std::max(1, m_frequency));
    m_trackBar->resize(width(), m_trackBar->height());
    SetControl(m_trackBar);
    // Escape puts back the position the popup opened with (the track bar writes the edit text
    // itself, not through SetText).
    FOldText = GetText();
}

void TExtTrackBarDropDown::SetMin(int v)
{
    m_min = v;
    m_trackBar->setMinimum(v);
    m_min = m_trackBar->minimum();
}

void TExtTrackBarDropDown::SetMax(int v)
{
    m_max = v;
    m_trackBar->setMaximum(v);
    m_max = m_trackBar->maximum();
}

void TExtTrackBarDropDown::SetPosition(int v)
{
    m_trackBar->setValue(v);
    m_position = m_trackBar->value();
}

void TExtTrackBarDropDown::SetFrequency(int v)
{
    m_frequency = v;
    m_trackBar->setTickInterval(std::max(1, v));
}

void TExtTrackBarDropDown::SetPageSize(int v)
{
    m_pageSize = v;
    m_trackBar->setPageStep(std::max(1, v));
}

void TExtTrackBarDropDown::TrackBarChanged(int value)
{
    m_position = value;
    // Between the prefix and the suffix, as every value is written: the text read back (without
    // them) is the position itself.
    WriteValue(QString::number(value));
    if (OnTrackChange)
        OnTrackChange(this);
}

void TExtTrackBarDropDown::Change()
{
    TExtCustomDropDown::Change();
    // A text that is no integer leaves the position as it is.
    int32_t v = 0;
    if (TryStrToInt(GetText(), v))
        SetPosition(v);
}

void TExtTrackBarDropDown::WMKeyDown(TWMKey& msg, TShiftState shift)
{
    const quint16 key = msg.CharCode;
    TExtCustomDropDown::WMKeyDown(msg, shift);
    // A read-only track bar keeps its position, as it does under a drag.
    if (EditorEnabled() || ReadOnly() || AltDown() || (shift & ssAlt))
        return;
    // In 64 bits: a step past the end of the int range would wrap round to the other end and
    // pass the limit test.
    const qint64 up = qint64(m_position) - m_frequency;
    const qint64 down = qint64(m_position) + m_frequency;
    if (key == VK_UP && up >= m_min)
        SetPosition(int(up));
    else if (key == VK_DOWN && down <= m_max)
        SetPosition(int(down));
}

void TExtTrackBarDropDown::ControlKeyDown(quint16& key, TShiftState shift)
{
    const quint16 pressed = key;
    TExtCustomDropDown::ControlKeyDown(key, shift);
    // The step the edit made is the key's whole effect: the slider's own Up and Down move the
    // other way (up is towards its maximum), and with Frequency 1 the two would cancel out.
    if ((pressed == VK_UP || pressed == VK_DOWN) && !EditorEnabled() && !(shift & ssAlt))
        key = 0;
}

void TExtTrackBarDropDown::mousePressEvent(QMouseEvent* e)
{
    TExtCustomDropDown::mousePressEvent(e);
    if (e->button() == Qt::LeftButton && DropDownEnabled && !EditorEnabled() && !ReadOnly()) {
        m_dragging = true;
        m_mouseX = int(e->position().x());
    }
}

void TExtTrackBarDropDown::mouseMoveEvent(QMouseEvent* e)
{
    TExtCustomDropDown::mouseMoveEvent(e);
    DragMove(e->buttons(), int(e->position().x()));
}

void TExtTrackBarDropDown::DragMove(Qt::MouseButtons buttons, int x)
{
    // The drag lasts while the left button is held: a release that went elsewhere (the popup
    // closed meanwhile) ends it with the next move.
    if (m_dragging && !buttons.testFlag(Qt::LeftButton))
        m_dragging = false;
    if (!m_dragging)
        return;
    const int step = m_pageSize > 0 ? m_pageSize : 1;
    const qint64 moved = qint64(m_position) + (qint64(x) - m_mouseX) / step;
    SetPosition(int(std::clamp<qint64>(moved, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    m_mouseX = x;
}

void TExtTrackBarDropDown::mouseReleaseEvent(QMouseEvent* e)
{
    m_dragging = false;
    TExtCustomDropDown::mouseReleaseEvent(e);
}

bool TExtTrackBarDropDown::eventFilter(QObject* watched, QEvent* e)
{
    // The press that starts a drag also opens the popup, which takes the mouse from then on: its
    // moves during that press are the drag's, and its release ends the drag.
    if (m_dragging && watched == DropDownForm()) {
        if (e->type() == QEvent::MouseMove) {
            const auto* me = static_cast<QMouseEvent*>(e);
            DragMove(me->buttons(), int(mapFromGlobal(me->globalPosition()).x()));
        } else if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            m_dragging = false;
        }
    }
    return TExtCustomDropDown::eventFilter(watched, e);
}

void TExtTrackBarDropDown::changeEvent(QEvent* e)
{
    TExtCustomDropDown::changeEvent(e);
    // A read-only track bar keeps its position under the popup's slider too (the popup may be
    // open when the program makes it read-only); the program still moves it through Position.
    if (e->type() == QEvent::ReadOnlyChange && m_trackBar)
        m_trackBar->setEnabled(!isReadOnly());
}

// --- memo ------------------------------------------------------------------------------------------------

TExtMemoDropDown::TExtMemoDropDown(QWidget* parent) : TExtCustomDropDown(parent) { CreateDropDownForm(); }

void TExtMemoDropDown::CreateDropDownForm()
{
    TExtCustomDropDown::CreateDropDownForm();
    if (!m_memo) {
        m_memo = new QPlainTextEdit(DropDownForm());
        m_memo->resize(m_memo->width(), 100);
        m_memo->setFrameShape(QFrame::NoFrame);
        connect(m_memo, &QPlainTextEdit::customContextMenuRequested, this, [this](QPoint at) {
            if (MemoPopup)
                MemoPopup->popup(m_memo->viewport()->mapToGlobal(at));
        });
        connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
            LimitMemoLength();
            if (OnMemoChange)
                OnMemoChange(this);
        });
    }
    SetControl(m_memo);
}

QStringList MemoLinesOf(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(breaks);
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

void TExtMemoDropDown::LimitMemoLength()
{
    if (MaxLength() <= 0 || !DroppedDown())
        return;
    const int over = m_memo->toPlainText().length() - MaxLength();
    if (over <= 0)
        return;
    const QSignalBlocker block(m_memo);
    QTextCursor cursor = m_memo->textCursor();
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, std::min(over, cursor.position()));
    cursor.removeSelectedText();
    m_memo->setTextCursor(cursor);
}

QStringList TExtMemoDropDown::MemoLines() const { return MemoLinesOf(m_memo->toPlainText()); }

void TExtMemoDropDown::SetMemoText(const QStringList& lines)
{
    m_memoText = lines;
    MemoTextChanged();
    if (m_memo) {
        const QSignalBlocker block(m_memo);
        m_memo->setPlainText(lines.join(u'\n'));
    }
}

QString TExtMemoDropDown::MemoTextWithBreaks() const
{
    QString s;
    for (const QString& line : m_memoText)
        s += line + QStringLiteral("\r\n");
    return s;
}

void TExtMemoDropDown::SetMemoReadOnly(bool on)
{
    m_memoReadOnly = on;
    if (DroppedDown())
        m_memo->setReadOnly(on || isReadOnly());
}

void TExtMemoDropDown::changeEvent(QEvent* e)
{
    TExtCustomDropDown::changeEvent(e);
    // Made read-only while the popup shows: nothing more is typed into the memo.
    if (e->type() == QEvent::ReadOnlyChange && m_memo && DroppedDown())
        m_memo->setReadOnly(m_memoReadOnly || isReadOnly());
}

void TExtMemoDropDown::MemoTextChanged()
{
    QString shown;
    if (m_memoText.isEmpty() || EditorEnabled()) {
        shown = MemoTextWithBreaks();
    } else {
        const QString first = m_memoText.front();
        Bitmap probe(1, 1);
        Canvas c(probe);
        c.font().font = font();
        const int width = EditRect().width();
        if (GetTextSize(c, first).width() < width) {
            shown = first + (m_memoText.size() > 1 ? QStringLiteral("...") : QString());
        } else {
            shown = ShortenText(c, first, width, true);
        }
    }
    // Between the prefix and the suffix, as every value is written: a cancel writes back what
    // the edit then reads, and nothing changes.
    // Put back also when a change handler of the program's throws: a mark left behind would
    // take every text typed later for this one, and MemoText would follow none of them.
    const QScopedValueRollback<bool> internal(m_internalUpdate, true);
    WriteValue(shown);
}

void TExtMemoDropDown::Change()
{
    if (!m_internalUpdate)
        m_memoText = MemoLinesOf(GetText());
    TExtCustomDropDown::Change();
}

void TExtMemoDropDown::BeforeDropDown()
{
    TExtCustomDropDown::BeforeDropDown();
    DropDownForm()->CancelOnDeActivate = false;
    {
        const QSignalBlocker block(m_memo);
        m_memo->setPlainText(m_memoText.join(u'\n'));
    }
    m_memo->setReadOnly(m_memoReadOnly);
    m_memo->setContextMenuPolicy(MemoPopup ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    m_memo->setHorizontalScrollBarPolicy(MemoScrollBars == ssHorizontal || MemoScrollBars == ssBoth
                                             ? Qt::ScrollBarAlwaysOn
                                             : Qt::ScrollBarAlwaysOff);
    m_memo->setVerticalScrollBarPolicy(MemoScrollBars == ssVertical || MemoScrollBars == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                                                  : Qt::ScrollBarAlwaysOff);
    m_memo->setLineWrapMode(MemoScrollBars == ssHorizontal || MemoScrollBars == ssBoth ? QPlainTextEdit::NoWrap
                                                                                       : QPlainTextEdit::WidgetWidth);
    FocusControl = m_memo;
}

void TExtMemoDropDown::DoHideDropDown(bool cancel)
{
    // The program's AutoDrop comes back also when a handler of its throws out of the closing.
    const QScopedValueRollback<bool> noAutoDrop(AutoDrop, false);
    const bool cancelling = cancel && DroppedDown();
    if (cancelling) {
        const QSignalBlocker block(m_memo);
        m_memo->setPlainText(m_memoText.join(u'\n'));
    }
    m_cancelling = cancelling;
    TExtCustomDropDown::DoHideDropDown(cancel);
    m_cancelling = false;
}

void TExtMemoDropDown::DropUpDone()
{
    TExtCustomDropDown::DropUpDone();
    // A cancel keeps MemoText whole, lines the memo does not tell apart included; a read-only
    // drop-down (made so while the popup showed) keeps it too, whatever was typed in the memo.
    if (!m_cancelling && !isReadOnly())
        m_memoText = MemoLines();
    MemoTextChanged();
    // The value a cancel puts back is the one just shown: what the edit showed when the popup
    // opened may differ by now (the edit was resized, or the program wrote MemoText), and
    // written back it would become MemoText, losing every other line.
    if (m_cancelling)
        FOldText = GetText();
    InputSetCaret(0);
}

void TExtMemoDropDown::DoEnter()
{
    TExtCustomDropDown::DoEnter();
    if (AutoDrop)
        DoShowDropDown();
}

void TExtMemoDropDown::ControlKeyDown(quint16& key, TShiftState shift)
{
    const bool alt = shift & ssAlt;
    if (key == VK_ESCAPE) {
        DoHideDropDown(true);
        key = 0;
        return;
    }
    if (alt && (key == VK_UP || key == VK_DOWN)) {
        if (DroppedDown())
            DoHideDropDown(true);
        else
            DoShowDropDown();
        key = 0;
        return;
    }
    if ((shift & ssCtrl) && key == u'A') {
        m_memo->selectAll();
        return;
    }
    if (alt || key == VK_F4)
        TExtCustomDropDown::ControlKeyDown(key, shift);
}

void TExtMemoDropDown::ControlKeyUp(quint16& key, TShiftState shift)
{
    if ((shift & ssAlt) || key == VK_ESCAPE || key == VK_F4)
        TExtCustomDropDown::ControlKeyUp(key, shift);
}

void TExtMemoDropDown::ControlKeyPress(QChar& key)
{
    if ((m_keyShift & ssAlt) || key == QChar(27))
        TExtCustomDropDown::ControlKeyPress(key);
}

} // namespace controls::grid::dropdown
