/*
 * Provides test helpers for a lazy tree whose per-node data is one QString holding a name.
 * NamedTree owns the tree and sizes each node's data to a QString. It writes names into that data
 * and, as nodes are freed, logs each name into freed and destroys the string. find and names walk
 * the nodes in document order with GetFirstNoInit/GetNextNoInit. checkInvariants recurses from the
 * root through the Checker and returns the first broken rule as text, or an empty string when
 * every rule holds.
 */
#include "TreeTestSupport.h"

#include <new>

namespace treetest {

NamedTree::NamedTree()
    : tree(TBaseLazyTree::create<TBaseLazyTree>())
{
    // Each node's data area holds exactly one QString, constructed in place over the zeroed bytes.
    tree->SetNodeDataSize(int(sizeof(QString)));
    // Runs as each node is freed: it logs the node's name, or "?" for a null string, then ends the
    // string's life so its buffer is released with the node.
    tree->OnFreeNode = [this](TBaseLazyTree* sender, PLazyNode node) {
        auto* s = reinterpret_cast<QString*>(NodeDataAddress(node));
        freed << (s->isNull() ? QStringLiteral("?") : *s);
        // The string lives in raw node memory that the tree frees itself, so its destructor must
        // be called by hand; without it the text buffer would leak.
        s->~QString();
        (void)sender;
    };
}

// The handler captures this and appends to freed, which as a member outlives this destructor body,
// so nodes freed while the tree is deleted can still be logged.
NamedTree::~NamedTree() { delete tree; }

// Only the last slash splits, and the parent is found by name alone anywhere in the tree: "A1/x"
// puts x under the first node named A1 in document order. A name with no slash, or a parent name
// that is not found, gives a top-level node.
PLazyNode NamedTree::add(const QString& path)
{
    const qsizetype at = path.lastIndexOf(QLatin1Char('/'));
    if (at < 0)
        return add(nullptr, path);
    return add(find(path.left(at)), path.mid(at + 1));
}

// The node is named at once, so its data never stays zeroed once this returns.
PLazyNode NamedTree::add(PLazyNode parent, const QString& name)
{
    PLazyNode n = tree->AddChild(parent);
    this->name(n, name);
    return n;
}

// Plain assignment is enough because the data already holds a valid (empty) string.
void NamedTree::name(PLazyNode node, const QString& name)
{
    auto* s = static_cast<QString*>(tree->GetNodeData(node));
    *s = name; // the zeroed data is an empty QString
}

QString NamedTree::nameOf(PLazyNode node)
{
    // A null node reads as "-", so namesOf can list missing nodes without crashing.
    if (!node)
        return QStringLiteral("-");
    return *reinterpret_cast<QString*>(NodeDataAddress(node));
}

PLazyNode NamedTree::find(const QString& name)
{
    // Linear scan in document order; with duplicate names the first wins, and nullptr means no
    // match.
    for (PLazyNode n = tree->GetFirstNoInit(); n; n = tree->GetNextNoInit(n))
        if (nameOf(n) == name)
            return n;
    return nullptr;
}

QString NamedTree::names()
{
    QStringList out;
    for (PLazyNode n = tree->GetFirstNoInit(); n; n = tree->GetNextNoInit(n))
        out << nameOf(n);
    // For example a tree A(A1),B gives "A,A1,B".
    return out.join(QLatin1Char(','));
}

QString namesOf(NamedTree& t, std::initializer_list<PLazyNode> nodes)
{
    QStringList out;
    for (PLazyNode n : nodes)
        out << t.nameOf(n);
    return out.join(QLatin1Char(','));
}

namespace {

// Checks one tree's structure, keeping only the first failure and counting shown and selected
// nodes on the way for the totals checked afterwards.
struct Checker {
    TBaseLazyTree& tree;
    QString error;
    uint32_t visible = 0;
    uint32_t selected = 0;

    void fail(const QString& what)
    {
        // Only the first message is kept, so the report names the earliest broken rule.
        if (error.isEmpty())
            error = what;
    }

    // Returns the node's TotalCount as counted.
    uint32_t walk(PLazyNode node, bool shownInPlace)
    {
        const bool isRoot = node == tree.RootNode();
        // Counts this node itself; each child's subtree total is added as the walk returns.
        uint32_t count = 1;
        uint32_t childCount = 0;
        uint64_t childHeights = 0;
        PLazyNode previous = nullptr;
        uint32_t index = 0;
        for (PLazyNode c = node->FirstChild; c; c = c->NextSibling) {
            if (c->Parent != node)
                fail(QStringLiteral("a child's parent link is wrong"));
            if (c->PrevSibling != previous)
                fail(QStringLiteral("a previous-sibling link is wrong"));
            if (c->Index != index)
                fail(QStringLiteral("index %1 where %2 was due").arg(c->Index).arg(index));
            // A child shows only if its parent is shown in place and expanded and the child has
            // vsVisible, so one collapsed or hidden ancestor hides its whole subtree.
            const bool childShown = shownInPlace && node->States.contains(vsExpanded) && c->States.contains(vsVisible);
            if (childShown && tree.IsEffectivelyVisible(c))
                ++visible;
            if (c->States.contains(vsSelected))
                ++selected;
            count += walk(c, childShown);
            // Heights of vsVisible children are summed even when this node is collapsed; whether
            // they count is decided below.
            if (c->States.contains(vsVisible))
                childHeights += c->TotalHeight;
            previous = c;
            ++index;
            ++childCount;
        }
        if (node->LastChild != previous)
            fail(QStringLiteral("LastChild is not the last child"));
        if (node->ChildCount != childCount)
            fail(QStringLiteral("ChildCount %1 with %2 children").arg(node->ChildCount).arg(childCount));
        if (node->TotalCount != count)
            fail(QStringLiteral("TotalCount %1 where %2 was due").arg(node->TotalCount).arg(count));
        if (childCount > 0 && !node->States.contains(vsHasChildren))
            fail(QStringLiteral("a node with children lacks vsHasChildren"));
        // The expand button is left out by this flag: it must tell whether any child shows.
        if (!isRoot && childCount > 0) {
            bool anyShown = false;
            for (PLazyNode c = node->FirstChild; c && !anyShown; c = c->NextSibling)
                anyShown = tree.IsEffectivelyVisible(c);
            // The flag must be the exact opposite of anyShown; either mismatch fails.
            if (node->States.contains(vsAllChildrenHidden) == anyShown)
                fail(anyShown ? QStringLiteral("vsAllChildrenHidden on a node with a child shown")
                              : QStringLiteral("no vsAllChildrenHidden on a node whose children are all hidden"));
        }
        // Example: a collapsed node of NodeHeight 18 with two children must have TotalHeight 18;
        // once expanded it is 18 plus their TotalHeights. The root always adds its children and
        // uses DefaultNodeHeight in place of its own height.
        uint64_t height;
        if (isRoot)
            height = tree.DefaultNodeHeight() + childHeights;
        else
            height = (tree.IsEffectivelyFiltered(node) ? 0 : node->NodeHeight) +
                     (node->States.contains(vsExpanded) ? childHeights : 0);
        if (node->TotalHeight != height)
            fail(QStringLiteral("TotalHeight %1 where %2 was due").arg(node->TotalHeight).arg(height));
        if (node->States.contains(vsSelected)) {
            // at is only an out parameter of the lookup; its value is not checked.
            int at = 0;
            if (!tree.FindNodeInSelection(node, at))
                fail(QStringLiteral("a node with vsSelected is not in the selection"));
        }
        return count;
    }
};

} // namespace

QString checkInvariants(TBaseLazyTree& tree)
{
    Checker c{tree, {}, 0, 0};
    // The root counts as shown in place, so its visible children start the count.
    c.walk(tree.RootNode(), true);
    if (c.visible != tree.VisibleCount())
        c.fail(QStringLiteral("VisibleCount %1 where %2 nodes show").arg(tree.VisibleCount()).arg(c.visible));
    if (c.selected != tree.SelectedCount())
        c.fail(QStringLiteral("SelectedCount %1 with %2 nodes selected").arg(tree.SelectedCount()).arg(c.selected));
    // Example: 20 rows of 18 with BottomSpace 50 give 360 + 50, since the root's own height is
    // taken off again. Computed in uint32_t.
    const uint32_t range = tree.RootNode()->TotalHeight + tree.BottomSpace() - tree.RootNode()->NodeHeight;
    if (tree.RangeY() != range)
        c.fail(QStringLiteral("RangeY %1 where %2 was due").arg(tree.RangeY()).arg(range));
    // Empty means every rule held.
    return c.error;
}

} // namespace treetest
