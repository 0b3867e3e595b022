/*
 * Qt widgets with std::function handlers. PopupMenu gives each action a name and runs a handler
 * when it is chosen, and TreeView turns selection changes and item clicks into onChange and
 * onClick. TreeView also opens its attached PopupMenu on context-menu events. RadioButton raises
 * onClick when it becomes checked. Tree captions pass through shownLine with the view's font when
 * an item is added and again when its caption is set.
 */
#include "platform/ui/controls/TreeView.h"

#include <QContextMenuEvent>
#include <QHeaderView>

namespace platform::ctl {

PopupMenu::PopupMenu(QWidget* parent) : QMenu(parent) {}

QAction* PopupMenu::addItem(const QString& name, const QString& caption, std::function<void()> onClick)
{
    QAction* a = addAction(caption);
    a->setObjectName(name);
    // The handler is moved into the lambda, and an empty handler makes choosing the item do
    // nothing. With the menu as context, the connection ends with the menu.
    QObject::connect(a, &QAction::triggered, this, [onClick = std::move(onClick)] {
        if (onClick)
            onClick();
    });
    return a;
}

QAction* PopupMenu::item(const QString& name) const
{
    // A linear scan; with duplicate names the first action added wins.
    for (QAction* a : actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

TreeView::TreeView(QWidget* parent) : QTreeWidget(parent), Control(this)
{
    // One column, no header, one row selectable at a time, and no editing in place.
    setColumnCount(1);
    header()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // itemSelectionChanged also fires for selection made in code, which is how select() raises
    // onChange.
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (onChange)
            onChange(*this);
    });
    // Connected to itemClicked, so only a user's click raises onClick.
    connect(this, &QTreeWidget::itemClicked, this, [this] {
        if (onClick)
            onClick(*this);
    });
}

QTreeWidgetItem* TreeView::addItem(QTreeWidgetItem* parent, const QString& caption)
{
    // Captions are cut by shownLine both here and in setCaption, so each way of setting a caption
    // stores the same form.
    auto* item = new QTreeWidgetItem(QStringList{shownLine(caption, font())});
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    return item;
}

void TreeView::setCaption(QTreeWidgetItem* item, const QString& caption)
{
    // A null item is ignored.
    if (item)
        item->setText(0, shownLine(caption, font()));
}

QTreeWidgetItem* TreeView::selected() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    // Single selection leaves at most one item, so the first is the selected one.
    return items.isEmpty() ? nullptr : items.first();
}

void TreeView::select(QTreeWidgetItem* item)
{
    if (item) {
        // Sets the current item and the selection, so keyboard focus and the highlight agree; null
        // clears both.
        setCurrentItem(item);
        item->setSelected(true);
    } else {
        clearSelection();
        setCurrentItem(nullptr);
    }
}

void TreeView::contextMenuEvent(QContextMenuEvent* e)
{
    QPoint at = e->globalPos();
    // itemAt takes viewport coordinates, hence the mapping. An item already selected is not
    // selected again, so onChange is not raised for it.
    if (e->reason() == QContextMenuEvent::Mouse) {
        if (QTreeWidgetItem* under = itemAt(viewport()->mapFromGlobal(at)))
            if (under != selected())
                select(under);
    } else if (QTreeWidgetItem* item = selected()) {
        // From the keyboard: the menu opens under the selected item.
        at = viewport()->mapToGlobal(visualItemRect(item).bottomLeft());
    }
    // Without a menu the event is still accepted, and nothing opens.
    if (popup_)
        popup_->popup(at);
    e->accept();
}

RadioButton::RadioButton(QWidget* parent) : QRadioButton(parent), Control(this)
{
    // toggled fires on unchecking as well, and only the change to checked raises onClick.
    connect(this, &QRadioButton::toggled, this, [this](bool on) {
        if (on && onClick)
            onClick(*this);
    });
}

} // namespace platform::ctl
