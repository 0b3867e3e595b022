/*
 * Builds a grid of selectable items inside a scroll area. TSelectorItem holds each entry's
 * caption, color, image and hint. TExtCustomItemSelector is the scrolling container that owns the
 * items, and TCustomItemSelector is the panel inside it that lays them out, paints them and turns
 * mouse input into hot and selected items. Selection and hot tracking live in the panel's
 * TItemSelectorState, which reaches back into the panel through functions set in the panel's
 * constructor. Any change to the items makes the container lay the panel out again and size it to
 * the grid. HandlePickerListKey maps navigation keys of a picker onto its open or closed list.
 */
#include "controls/grid/dropdown/ItemSelector.h"

#include "controls/grid/dropdown/rules/DropDownDraw.h"
#include "platform/core/Errors.h"
#include "controls/grid/util/ExtDraw.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QToolTip>

namespace controls::grid::dropdown {

using namespace platform;

// --- items -----------------------------------------------------------------------------------------------

void TSelectorItem::SetCaption(const QString& caption)
{
    // Each setter returns early on an equal value, so Changed fires only when the value really
    // changes.
    if (caption == m_caption)
        return;
    m_caption = caption;
    Changed();
}

void TSelectorItem::SetImageIndex(int index)
{
    if (index == m_imageIndex)
        return;
    m_imageIndex = index;
    Changed();
}

void TSelectorItem::SetColor(Color c)
{
    if (c == m_color)
        return;
    m_color = c;
    Changed();
}

void TSelectorItem::Assign(const TPersistent* source)
{
    // A source that is not a selector item goes to the base Assign. Otherwise the three setters
    // may each fire Changed, while Image, Enabled and Hint are copied without it.
    const auto* s = dynamic_cast<const TSelectorItem*>(source);
    if (!s) {
        TPersistent::Assign(source);
        return;
    }
    SetCaption(s->m_caption);
    SetColor(s->m_color);
    SetImageIndex(s->m_imageIndex);
    Image = s->Image;
    Enabled = s->Enabled;
    Hint = s->Hint;
}

// --- the panel -------------------------------------------------------------------------------------------

TCustomItemSelector::TCustomItemSelector(TExtCustomItemSelector* owner) : QWidget(owner), m_owner(owner)
{
    // The panel reads everything from its container; it cannot stand without one.
    if (!owner)
        throw Exception(QStringLiteral("Invalid parent"));
    // Mouse tracking delivers move events with no button down, which hot tracking needs.
    setMouseTracking(true);
    setAutoFillBackground(false);
    // The state reads the count, the enabled flags and the rects through these callbacks and
    // repaints through them, so it holds no item data of its own.
    m_state.Count = [this] { return m_owner->Items().Count(); };
    m_state.Enabled = [this](int i) { return m_owner->Items()[i]->Enabled; };
    m_state.ItemRect = [this](int i) { return GetItemRect(i); };
    m_state.InvalidateItem = [this](int i) { InvalidateItem(i); };
    m_state.DrawItem = [this](int i) { DrawItemNow(i); };
    m_state.OnItemSelect = [this] {
        if (OnItemSelect)
            OnItemSelect();
    };
}

Rect TCustomItemSelector::GetItemRect(int index) const
{
    // An out-of-range index gives a rect of all -1, which InvalidateItem takes to mean there is
    // nothing to repaint.
    if (index < 0 || index >= m_owner->Items().Count())
        return Rect{-1, -1, -1, -1};
    return m_owner->Items()[index]->ItemRect;
}

Rect TCustomItemSelector::GetItemsRect()
{
    return Rect{OffSetX, OffSetY, width() - OffSetX, height() - OffSetY};
}

QSize TCustomItemSelector::GetItemSize()
{
    // A set OnItemSize decides the size alone; the handler gets an empty QSize to fill in.
    if (m_owner->OnItemSize) {
        QSize s;
        m_owner->OnItemSize(this, s);
        return s;
    }
    const TSelectorItems& items = m_owner->Items();
    const TImageList* images = m_owner->Images();
    // Color boxes give the glyph a fixed size. For images, the glyph grows to the largest picture
    // or image-list entry over all items.
    QSize glyph = m_owner->SelectorType() == stColor ? QSize(m_owner->ColorBoxWidth(), m_owner->ColorBoxHeight())
                                                     : QSize(0, 0);
    // A 1x1 bitmap gives a canvas with the item font, so captions can be measured without painting
    // on screen.
    Bitmap probe(1, 1);
    Canvas c(probe);
    c.font() = m_owner->ItemAppearance().Font;
    int capW = 0, capH = 0;
    for (int i = 0; i < items.Count(); ++i) {
        const TSelectorItem* item = items[i];
        if (m_owner->SelectorType() == stImage) {
            if (!item->Image.isEmpty())
                glyph = glyph.expandedTo(QSize(item->Image.width(), item->Image.height()));
            else if (images && item->ImageIndex() >= 0)
                glyph = glyph.expandedTo(QSize(images->Width(), images->Height()));
        }
        // Called with false, DrawHTMLText gives the caption's size within a 1000x500 box; the
        // widest and the tallest captions set the caption size.
        const QSize cap = DrawHTMLText(c, item->Caption(), Rect{0, 0, 1000, 500}, this, false, images);
        capW = std::max(capW, cap.width());
        capH = std::max(capH, cap.height());
    }
    // 4 pixels of slack are added only when some caption has width.
    if (capW > 0)
        capW += 4;
    const TItemLayout layout = m_owner->ItemLayout;
    // Side-by-side layouts add up widths (offsets, glyph, gap, caption) and take the taller of
    // glyph and caption. The gap counts only when both a glyph and a caption are there, e.g. no
    // glyph gives 2*ItemOffSetX plus the caption width.
    if (layout == ilCaptionLeft || layout == ilCaptionRight) {
        int w = 2 * ItemOffSetX + std::max(glyph.width(), 0);
        if (glyph.width() > 0 && capW > 0)
            w += CaptionGap;
        w += capW;
        return QSize(w, std::max(capH, glyph.height()) + 2 * ItemOffSetY);
    }
    // Stacked layouts add up heights the same way and take the wider of caption and glyph.
    int h = 2 * ItemOffSetY + std::max(glyph.height(), 0);
    if (glyph.height() > 0 && capH >= 1)
        h += CaptionGap;
    h += capH;
    return QSize(std::max(capW, glyph.width()) + 2 * ItemOffSetX, h);
}

void TCustomItemSelector::ArrangeItems()
{
    TSelectorItems& items = m_owner->Items();
    // The hot item follows its item through inserts and deletes (the container moves it): laying
    // the items out again keeps it, so that Return still takes the item the user went to.
    if (m_state.ItemHot >= items.Count())
        m_state.ItemHot = -1;
    if (items.Count() == 0) {
        // With no items the panel gets a fixed 100x50 size and no rects are set.
        resize(100, 50);
        return;
    }
    const QSize itemSize = GetItemSize();
    std::vector<Rect> rects;
    // ArrangeGridItems fills one rect per item and returns the panel size that covers them. The
    // rects are stored on the items, where GetItemRect, hit tests and painting read them.
    const QSize size = ArrangeGridItems(rects, items.Count(), itemSize, OffSetX, OffSetY, m_owner->Columns());
    for (int i = 0; i < items.Count(); ++i)
        items[i]->ItemRect = rects[size_t(i)];
    resize(size);
    update();
}

void TCustomItemSelector::InvalidateItem(int index)
{
    const Rect r = GetItemRect(index);
    if (r.left >= 0)
        update(r.toQRect());
}

// Drawing at once only schedules a repaint of the item's rect; paintEvent does the drawing.
void TCustomItemSelector::DrawItemNow(int index) { InvalidateItem(index); }

void TCustomItemSelector::DrawItem(int index, Canvas& c)
{
    const TSelectorItems& items = m_owner->Items();
    if (index < 0 || index >= items.Count())
        return;
    const TSelectorItem* item = items[index];
    const TItemAppearance& a = m_owner->ItemAppearance();
    const Rect r = item->ItemRect;
    // Selected styling is applied after hot, so an item that is both is drawn as selected.
    const bool hot = index == m_state.ItemHot, selected = index == m_state.ItemIndex;
    Color border = a.BorderColor, top = a.BorderColorTop, bottom = a.BorderColorBottom, edge = a.EdgeColor;
    Color fill = clNone, fillTo = clNone, mirror = clNone, mirrorTo = clNone;
    auto take = [&](Color f, Color fTo, Color m, Color mTo, Color special) {
        fill = f;
        fillTo = fTo;
        mirror = m;
        mirrorTo = mTo;
        // A special border color replaces the plain border and clears top, bottom and edge. A
        // cleared top makes the face a gradient below instead of a selection block.
        if (special != clNone) {
            border = special;
            top = bottom = edge = clNone;
        }
    };
    if (hot)
        take(a.ColorHot, a.ColorHotTo, a.ColorMirrorHot, a.ColorMirrorHotTo, a.BorderColorHot);
    if (selected)
        take(a.ColorSelected, a.ColorSelectedTo, a.ColorMirrorSelected, a.ColorMirrorSelectedTo, a.BorderColorSelected);
    const Color panelColor = m_owner->GetColor();
    // Items that are neither hot nor selected are filled with the panel color.
    if (!hot && !selected) {
        c.brush() = Brush{panelColor, BrushStyle::Solid};
        c.fillRect(r);
    } else if (top == clNone) {
        DrawGradientFace(c, r, fill, gdVertical, 1, border, fillTo);
    } else {
        controls::grid::DrawSelectionBlock(c, fill, fillTo, mirror, mirrorTo, top, bottom, border, edge, panelColor, r, 0);
    }
    // A set OnDrawItem draws the content over the background already drawn; no glyph or caption is
    // drawn then.
    if (m_owner->OnDrawItem) {
        m_owner->OnDrawItem(this, c, r, index);
        return;
    }
    const TImageList* images = m_owner->Images();
    const bool colorBox = m_owner->SelectorType() == stColor;
    QSize glyph(0, 0);
    if (colorBox)
        glyph = QSize(m_owner->ColorBoxWidth(), m_owner->ColorBoxHeight());
    else if (!item->Image.isEmpty())
        glyph = QSize(item->Image.width(), item->Image.height());
    else if (images && item->ImageIndex() >= 0)
        glyph = QSize(images->Width(), images->Height());
    Rect t = r.inflated(-ItemOffSetX, -ItemOffSetY);
    QPoint origin(t.left, t.top);
    c.font() = a.Font;
    // Text color: selected comes before hot, which comes before the font's own color.
    c.font().color = selected ? a.ColorSelectedText : hot ? a.ColorHotText : a.Font.color;
    c.setBkMode(BkMode::Transparent);
    const TItemLayout layout = m_owner->ItemLayout;
    // In side-by-side layouts the glyph is centred vertically, except color boxes, which stay at
    // the top of the inset rect.
    if ((layout == ilCaptionLeft || layout == ilCaptionRight) && !colorBox)
        origin.setY(t.top + (t.height() - glyph.height()) / 2);
    auto drawGlyph = [&](QPoint at) {
        if (glyph.isEmpty())
            return;
        if (colorBox) {
            c.pen() = Pen{clBlack, 1, PenStyle::Solid};
            // A color of clNone gives an empty box with only its black outline.
            c.brush() = Brush{item->GetColor(), item->GetColor() == clNone ? BrushStyle::Clear : BrushStyle::Solid};
            c.rectangle(Rect{at.x(), at.y(), at.x() + glyph.width(), at.y() + glyph.height()});
        } else if (!item->Image.isEmpty()) {
            item->Image.draw(c, at.x(), at.y());
        } else if (images) {
            images->Draw(c, at.x(), at.y(), item->ImageIndex(), item->Enabled);
        }
        c.setBkMode(BkMode::Transparent);
    };
    auto drawCaption = [&](Rect box) {
        if (item->Caption().isEmpty())
            return 0;
        // The caption is measured, centred vertically for side-by-side layouts, then drawn; its
        // measured width goes back to the caller.
        const QSize size = DrawHTMLText(c, item->Caption(), box, this, false, images);
        if (size.height() < box.height() && (layout == ilCaptionLeft || layout == ilCaptionRight))
            box.top += (box.height() - size.height()) / 2;
        DrawHTMLText(c, item->Caption(), box, this, true, images);
        return size.width();
    };
    switch (layout) {
    // Caption left: the caption gets the inset rect less the glyph width, and the glyph follows at
    // its measured width plus CaptionGap; with no caption the glyph starts CaptionGap in.
    case ilCaptionLeft: {
        int capW = 0;
        if (!item->Caption().isEmpty()) {
            Rect box = t;
            box.right -= glyph.width();
            capW = drawCaption(box);
        }
        origin.setX(t.left + capW + CaptionGap);
        drawGlyph(origin);
        break;
    }
    case ilCaptionRight: {
        drawGlyph(origin);
        Rect box = t;
        // With no glyph, the caption starts at the inset rect's left edge.
        if (glyph.width() > 0)
            box.left = origin.x() + glyph.width() + CaptionGap;
        drawCaption(box);
        break;
    }
    // Caption top: the glyph sits CaptionGap below the caption's measured height and is centred
    // across; with no caption it is centred both ways.
    case ilCaptionTop: {
        if (!item->Caption().isEmpty()) {
            Rect box = t;
            box.bottom -= glyph.height();
            const QSize size = DrawHTMLText(c, item->Caption(), box, this, false, images);
            DrawHTMLText(c, item->Caption(), box, this, true, images);
            origin.setY(t.top + size.height() + CaptionGap);
        } else {
            origin.setY(t.top + (t.height() - glyph.height()) / 2);
        }
        origin.setX(t.left + (t.width() - glyph.width()) / 2);
        drawGlyph(origin);
        break;
    }
    // Caption bottom: the glyph stays at the top unless there is no caption, and the caption box
    // starts CaptionGap below a glyph that is present.
    case ilCaptionBottom: {
        if (item->Caption().isEmpty())
            origin.setY(t.top + (t.height() - glyph.height()) / 2);
        origin.setX(t.left + (t.width() - glyph.width()) / 2);
        drawGlyph(origin);
        Rect box = t;
        if (!glyph.isEmpty())
            box.top = origin.y() + glyph.height() + CaptionGap;
        if (!item->Caption().isEmpty())
            DrawHTMLText(c, item->Caption(), box, this, true, images);
        break;
    }
    }
}

void TCustomItemSelector::paintEvent(QPaintEvent*)
{
    // The whole panel is cleared to the container's color, then each item draws over it.
    Canvas c(this);
    c.brush() = Brush{m_owner->GetColor(), BrushStyle::Solid};
    c.fillRect(Rect{0, 0, width(), height()});
    for (int i = 0; i < m_owner->Items().Count(); ++i)
        DrawItem(i, c);
}

void TCustomItemSelector::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    const int i = m_state.ItemAtPos(p.x(), p.y());
    // Clicks on a disabled item or on a gap select nothing; the event is accepted either way.
    if (i >= 0 && m_owner->Items()[i]->Enabled)
        m_state.SetItemIndex(i);
    e->accept();
}

void TCustomItemSelector::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    const int i = m_state.ItemAtPos(p.x(), p.y());
    if (i >= 0) {
        // Only a change of item resets the tooltip and hides the one showing, so the new item's
        // hint can appear. A disabled item under the mouse clears the hot item.
        if (i != m_state.ItemHot) {
            m_state.SetItemHot(m_owner->Items()[i]->Enabled ? i : -1);
            setToolTip(m_owner->ShowHint ? m_owner->Items()[i]->Hint : QString());
            QToolTip::hideText();
        }
    } else if (m_state.ItemHot >= 0) {
        m_state.SetItemHot(-1);
    }
}

// Leaving the panel clears the hot item.
void TCustomItemSelector::leaveEvent(QEvent*) { m_state.SetItemHot(-1); }

// --- the container ---------------------------------------------------------------------------------------

TExtCustomItemSelector::TExtCustomItemSelector(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The panel keeps the size ArrangeItems gives it; the scroll area does not stretch it, and
    // scrolls when the panel is larger than the viewport.
    setWidgetResizable(false);
    m_items.OnChange = [this] { UpdateSelectorPanel(); };
    m_appearance.SetColorStyle(scOffice2007);
    // The panel is made before the insert and remove callbacks, which reach into its state.
    m_panel = new TCustomItemSelector(this);
    m_panel->OnItemSelect = [this] {
        if (OnItemSelect)
            OnItemSelect(this);
    };
    setWidget(m_panel);
    // The selected and the hot item are items, not places: they move with an item put in or
    // taken out before them, and one that went (a clear, a list copied over the items) leaves
    // none. Nothing is selected by that.
    m_items.OnInserted = [this](int index) {
        TItemSelectorState& s = m_panel->State();
        s.ItemIndex = TSelectorItems::IndexAfterInsertion(s.ItemIndex, index);
        s.ItemHot = TSelectorItems::IndexAfterInsertion(s.ItemHot, index);
    };
    m_items.OnRemoved = [this](int index, int count) {
        TItemSelectorState& s = m_panel->State();
        s.ItemIndex = TSelectorItems::IndexAfterRemoval(s.ItemIndex, index, count);
        s.ItemHot = TSelectorItems::IndexAfterRemoval(s.ItemHot, index, count);
    };
    // Lays out the empty panel once, so it has its 100x50 size from the start.
    UpdateSelectorPanel();
}

TExtCustomItemSelector::~TExtCustomItemSelector()
{
    // The callbacks capture this; clearing them stops the item collection from calling into a
    // container that is being destroyed.
    m_items.OnChange = nullptr;
    m_items.OnInserted = nullptr;
    m_items.OnRemoved = nullptr;
}

void TExtCustomItemSelector::UpdateSelectorPanel()
{
    // OnChange is set before the panel is created, so item changes can arrive while m_panel is
    // still null.
    if (m_panel)
        m_panel->ArrangeItems();
}

void TExtCustomItemSelector::SetSelectorType(TSelectorType type)
{
    if (type == m_selectorType)
        return;
    m_selectorType = type;
    UpdateSelectorPanel();
}

void TExtCustomItemSelector::SetColumns(int columns)
{
    // Column counts below 1 are ignored.
    if (columns == m_columns || columns < 1)
        return;
    m_columns = columns;
    UpdateSelectorPanel();
}

void TExtCustomItemSelector::SetColorBoxWidth(int w)
{
    if (w == m_colorBoxWidth)
        return;
    m_colorBoxWidth = w;
    UpdateSelectorPanel();
}

void TExtCustomItemSelector::SetColorBoxHeight(int h)
{
    if (h == m_colorBoxHeight)
        return;
    m_colorBoxHeight = h;
    UpdateSelectorPanel();
}

void TExtCustomItemSelector::SetImages(const TImageList* images)
{
    if (images == m_images)
        return;
    m_images = images;
    UpdateSelectorPanel();
}

void TExtCustomItemSelector::SetColor(Color c)
{
    // The color goes to the palettes of both the scroll area and its viewport, so the space around
    // a smaller panel matches; the panel repaints from GetColor.
    m_color = c;
    QPalette p = palette();
    p.setColor(QPalette::Window, toQColor(c));
    setPalette(p);
    viewport()->setPalette(p);
    if (m_panel)
        m_panel->update();
}

void TExtCustomItemSelector::SetItemIndex(int index)
{
    if (!m_panel)
        return;
    m_panel->State().SetItemIndex(index);
    // Scrolls to the index the state kept, which need not be the one asked for.
    ScrollItemInView(m_panel->ItemIndex());
}

void TExtCustomItemSelector::SelectFirst()
{
    m_panel->State().SelectFirst();
    ScrollItemInView(ItemIndex());
}

void TExtCustomItemSelector::SelectLast()
{
    m_panel->State().SelectLast();
    ScrollItemInView(ItemIndex());
}

void TExtCustomItemSelector::SelectNext()
{
    m_panel->State().SelectNext();
    ScrollItemInView(ItemIndex());
}

void TExtCustomItemSelector::SelectPrevious()
{
    m_panel->State().SelectPrevious();
    ScrollItemInView(ItemIndex());
}

void TExtCustomItemSelector::HotNext()
{
    m_panel->State().HotNext();
    ScrollItemInView(ItemHot());
}

void TExtCustomItemSelector::HotPrevious()
{
    m_panel->State().HotPrevious();
    ScrollItemInView(ItemHot());
}

bool TExtCustomItemSelector::LookupItem(const QString& s)
{
    if (!m_panel)
        return false;
    QStringList captions;
    for (int i = 0; i < m_items.Count(); ++i)
        captions << m_items[i]->Caption();
    // Captions are collected in item order, so the index the state picks is the item index.
    const bool found = m_panel->State().LookupItem(s, captions);
    if (found)
        ScrollItemInView(ItemIndex());
    return found;
}

bool TExtCustomItemSelector::VerticalScrollBarShown() const
{
    // The scroll bar counts only when it is visible and has something to scroll.
    return verticalScrollBar() && verticalScrollBar()->isVisible() && verticalScrollBar()->maximum() > 0;
}

void TExtCustomItemSelector::ScrollItemInView(int index)
{
    if (!m_panel || index < 0 || index >= m_items.Count() || !VerticalScrollBarShown())
        return;
    const Rect r = m_panel->GetItemRect(index);
    const int margin = 0;
    // Item edges are mapped into the scroll area's coordinates; a negative top means the item is
    // cut off above.
    const int top = m_panel->mapTo(this, QPoint(0, r.top - margin)).y();
    int bottom = m_panel->mapTo(this, QPoint(0, r.bottom + margin)).y();
    QScrollBar* bar = verticalScrollBar();
    const int clientHeight = viewport()->height();
    // An item cut off above scrolls up by the hidden part. One cut off below scrolls down until
    // its bottom lines up, and an item taller than the viewport only until its top shows; e.g.
    // viewport 100 and item at 80..120 move the bar by 20.
    if (top < 0) {
        bar->setValue(bar->value() + top);
    } else {
        if (bottom - top > clientHeight)
            bottom = top + clientHeight;
        if (bottom > clientHeight)
            bar->setValue(bar->value() + bottom - clientHeight);
    }
}

int TExtCustomItemSelector::GetVisibleItemCount() const
{
    if (!m_panel || m_items.Count() == 0)
        return 0;
    // All items are taken to share the first item's height; e.g. a height of 200, items 24 high
    // and 3 columns give 8 rows, so 24 items.
    const int itemHeight = m_items[0]->ItemRect.height();
    if (itemHeight <= 0)
        return 0;
    int h = height();
    if (horizontalScrollBar() && horizontalScrollBar()->isVisible())
        h -= 20;
    return h / itemHeight * m_columns;
}

QSize TExtCustomItemSelector::GetPanelSize() const
{
    if (!m_panel)
        return QSize(100, 50);
    return m_panel->size();
}

void TExtCustomItemSelector::resizeEvent(QResizeEvent* e)
{
    QScrollArea::resizeEvent(e);
    if (OnResize)
        OnResize();
}

// --- the picker keys ------------------------------------------------------------------------------------

void HandlePickerListKey(const TPickerListKeys& k, quint16 key, TShiftState shift)
{
    TExtCustomItemSelector* list = k.list;
    // When k.internally is set, selection changes are handed to it to run; otherwise they run
    // directly.
    auto inside = [&](std::function<void()> f) {
        if (k.internally)
            k.internally(std::move(f));
        else
            f();
    };
    auto moveTo = [&](int index) {
        if (index < 0 || index >= list->Items().Count())
            return;
        inside([&] { list->SetItemIndex(index); });
        list->ScrollItemInView(index);
    };
    switch (key) {
    case VK_PRIOR:
    case VK_NEXT: {
        // The list is refilled first when its item count no longer matches the picker's.
        if (list->Items().Count() != k.itemCount && k.refill)
            k.refill();
        const int n = list->GetVisibleItemCount();
        if (n > 0) {
            const int index = list->ItemIndex();
            // Page keys move by the visible count, clamped to the first and last item; e.g. index
            // 5, 8 visible and 10 items give 9 for Page Down, and no selection gives 0 for Page
            // Up.
            moveTo(key == VK_PRIOR ? std::max(index - n, 0) : std::min(index + n, k.itemCount - 1));
        }
        break;
    }
    case VK_HOME:
    case VK_END:
        // Home and End select in the open list; when the list is closed, pickerEnd gets true for
        // Home.
        if (k.dropped)
            inside([&] {
                if (key == VK_HOME)
                    list->SelectFirst();
                else
                    list->SelectLast();
            });
        else if (k.pickerEnd)
            k.pickerEnd(key == VK_HOME);
        break;
    case VK_LEFT:
    case VK_RIGHT:
        // Left and right move only in an open list with no editor to take the keys.
        if (k.dropped && !k.editorEnabled)
            inside([&] {
                if (key == VK_LEFT)
                    list->SelectPrevious();
                else
                    list->SelectNext();
            });
        break;
    case VK_UP:
    case VK_DOWN:
        if (k.dropped) {
            const int index = list->ItemIndex();
            // Up and down step by k.step, starting from item 0 when none is selected; moveTo
            // ignores a step past either end.
            moveTo(index < 0 ? 0 : index + (key == VK_UP ? -k.step : k.step));
        } else if (k.pickerStep) {
            k.pickerStep(key == VK_DOWN);
        }
        break;
    default:
        // Only keys that stand for their character (letters, digits, space) are looked up:
        // Shift before a capital letter, or a function key, would otherwise put a character
        // no caption holds into the search text and spoil the look-up of what follows.
        if (!(shift & ssCtrl) && k.typed && IsLookupKey(key))
            k.typed(QChar(key));
        break;
    }
}

bool IsLookupKey(quint16 key)
{
    // Space, digits and the capitals 'A' to 'Z' pass; lowercase codes and all other keys do not.
    return key == VK_SPACE || (key >= u'0' && key <= u'9') || (key >= u'A' && key <= u'Z');
}

} // namespace controls::grid::dropdown
