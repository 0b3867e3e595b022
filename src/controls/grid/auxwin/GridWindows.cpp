#include "controls/grid/auxwin/GridWindows.h"

#include "controls/grid/auxwin/WidestText.h"
#include "controls/grid/core/ExtStringGrid.h"
#include "controls/grid/html/HTMLDraw.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace controls::grid {

// --- THeaderDragButton ------------------------------------------------------------------------------

THeaderDragButton::THeaderDragButton(TExtStringGrid* grid)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , m_grid(grid)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWindowTitle(QStringLiteral("Grid column"));
    setEnabled(false);
    if (grid)
        setFont(grid->font());
}

void THeaderDragButton::SetCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void THeaderDragButton::PaintTo(platform::Canvas& canvas)
{
    const Rect client{0, 0, width(), height()};
    canvas.brush() = platform::Brush{platform::clBtnFace, platform::BrushStyle::Solid};
    canvas.fillRect(client);
    if (PaintHeader)
        PaintHeader(canvas, client);
    // The popup's border.
    canvas.brush() = platform::Brush{platform::clWindowFrame, platform::BrushStyle::Solid};
    canvas.frameRect(client);
    canvas.setBkMode(platform::BkMode::Transparent);
    canvas.font().font = font();
    canvas.font().color = platform::clBtnText;
    Rect r = client.inflated(-2, -1);
    if (!m_caption.contains(QLatin1String("</"))) {
        canvas.drawText(m_caption, r,
                        platform::DT_SINGLELINE | platform::DT_CENTER | platform::DT_VCENTER | platform::DT_END_ELLIPSIS
                            | platform::DT_NOPREFIX);
        return;
    }
    THTMLDrawParams p;
    p.Images = m_grid ? m_grid->GridImages() : nullptr;
    THTMLDrawResult res;
    HTMLDrawText(canvas, m_caption, r, p, res);
}

void THeaderDragButton::paintEvent(QPaintEvent*)
{
    platform::Canvas canvas(this);
    PaintTo(canvas);
}

// --- TDropList and TDropCheckList ----------------------------------------------------------------------

namespace {

void setupList(QListView* list)
{
    list->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    list->resize(0, 0);
    list->hide();
}

// The platform's cancel mode of a drop-down list: with the cursor outside it, the list hides
// and the grid is told.
void cancelList(QListView* list, QPoint globalCursor, const std::function<void(QObject*)>& onCancel)
{
    if (list->rect().contains(list->mapFromGlobal(globalCursor)))
        return;
    if (onCancel)
        onCancel(list);
    list->hide();
}

// An open list is a pop-up: it receives every click of the program. A list's own frame lets a
// click beside it pass unhandled, which would leave the list open for good; a click elsewhere is
// the platform's cancel mode instead. The press is taken and the list closes when the button
// comes up, so that the click acts on nothing else. True when the event was such a click.
bool clickBeside(QListView* list, QEvent* e, const std::function<void(QObject*)>& onCancel)
{
    const QEvent::Type type = e->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(e);
    if (list->rect().contains(mouse->position().toPoint()))
        return false;
    e->accept();
    if (type == QEvent::MouseButtonRelease && list->isVisible())
        cancelList(list, mouse->globalPosition().toPoint(), onCancel);
    return true;
}

} // namespace

// The entries of a TDropList: its texts and, while every row takes one size, that size.
class TDropListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_texts.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_texts.size())
            return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_texts[index.row()];
        if (role == Qt::SizeHintRole && m_rowSize.isValid())
            return m_rowSize;
        return {};
    }
    // The flags of a list widget's items.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::ItemIsDropEnabled;
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
    }

    const QStringList& Texts() const { return m_texts; }
    void SetTexts(QStringList texts)
    {
        beginResetModel();
        m_texts = std::move(texts);
        m_rowSize = QSize();
        endResetModel();
    }
    // The size every row reports (invalid: each row is measured for itself).
    void SetRowSize(QSize size) { m_rowSize = size; }

private:
    QStringList m_texts;
    QSize m_rowSize;
};

TDropList::TDropList(QWidget* parent) : QListView(parent), m_model(new TDropListModel(this))
{
    setModel(m_model);
    setupList(this);
}

void TDropList::CancelMode(QPoint globalCursor) { cancelList(this, globalCursor, OnCancel); }

bool TDropList::event(QEvent* e) { return clickBeside(this, e, OnCancel) || QListView::event(e); }

const QStringList& TDropList::Items() const { return m_model->Texts(); }

void TDropList::SetItems(QStringList items)
{
    m_model->SetTexts(std::move(items));
    measureItems();
}

void TDropList::addItems(const QStringList& items)
{
    if (!items.isEmpty())
        SetItems(Items() + items);
}

void TDropList::setCurrentRow(int row)
{
    selectionModel()->setCurrentIndex(m_model->index(row), QItemSelectionModel::ClearAndSelect);
}

void TDropList::measureItems()
{
    const TWidestText widest = WidestText(font(), Items());
    m_widest = widest.Width;
    // Rows of one line in one font are equally high, and a list whose rows are all of a size asks
    // one of them for it: it is told the height and the widest row's width, which sets how far
    // the list scrolls sideways.
    m_model->SetRowSize(QSize());
    QSize rowSize;
    if (!Items().isEmpty() && widest.SameHeight) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        for (const qsizetype row : widest.Widest)
            rowSize = rowSize.expandedTo(itemDelegate()->sizeHint(option, m_model->index(int(row))));
    }
    m_model->SetRowSize(rowSize);
    setUniformItemSizes(rowSize.isValid());
    scheduleDelayedItemsLayout();
}

void TDropList::changeEvent(QEvent* e)
{
    QListView::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        measureItems();
}

void TDropList::keyPressEvent(QKeyEvent* e)
{
    QListView::keyPressEvent(e);
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        hide();
        if (OnSelect)
            OnSelect(this, currentRow());
    }
}

void TDropList::mouseReleaseEvent(QMouseEvent* e)
{
    QListView::mouseReleaseEvent(e);
    if (!rect().contains(e->pos())) {
        CancelMode(e->globalPosition().toPoint());
        return;
    }
    hide();
    if (OnSelect)
        OnSelect(this, currentRow());
}

void TDropList::focusOutEvent(QFocusEvent* e)
{
    QListView::focusOutEvent(e);
    if (isVisible())
        CancelMode(QCursor::pos());
}

TDropCheckList::TDropCheckList(QWidget* parent) : QListWidget(parent)
{
    setupList(this);
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
        if (OnSelect)
            OnSelect(this, -1);
    });
}

void TDropCheckList::AddCheckItem(const QString& text, bool checked)
{
    const QSignalBlocker quiet(this);
    auto* item = new QListWidgetItem(text, this);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TDropCheckList::CancelMode(QPoint globalCursor) { cancelList(this, globalCursor, OnCancel); }

bool TDropCheckList::event(QEvent* e) { return clickBeside(this, e, OnCancel) || QListWidget::event(e); }

void TDropCheckList::focusOutEvent(QFocusEvent* e)
{
    QListWidget::focusOutEvent(e);
    if (isVisible())
        CancelMode(QCursor::pos());
}

// --- TNoActiveForm -------------------------------------------------------------------------------------

TNoActiveForm::TNoActiveForm(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(QStringLiteral("Grid cells"));
}

void TNoActiveForm::SetPicture(const QImage& image)
{
    m_image = image;
    resize(image.size());
    update();
}

void TNoActiveForm::SetAlphaBlendValue(int alpha)
{
    m_alpha = std::clamp(alpha, 0, 255);
    setWindowOpacity(m_alpha / 255.0);
}

void TNoActiveForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(rect(), m_image);
}

} // namespace controls::grid
