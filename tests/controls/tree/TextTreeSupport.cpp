/*
 * Provides test helpers for a lazy string tree whose nodes each hold a QStringList built directly
 * in the node's user data. TextTree wires up the tree's events. add constructs the list in place,
 * OnGetText reads it, OnNewText grows and edits it, OnSaveNode and OnLoadNode stream it, and
 * OnFreeNode destroys it. find and the path form of add locate nodes by their first text, and
 * shapeOf turns the children into nested text. applyLayout and inkOf let tests check which side of
 * a cell the text pixels land on, against the expected sides in kCellLayoutCases.
 */
#include "TextTreeSupport.h"

#include <QApplication>
#include <QDataStream>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>
#include <new>

namespace treetest {

using A = platform::Alignment;
// Each case gives the tree direction, the column direction, the column alignment and the expected
// side. For example, a left-justified right-to-left column in a left-to-right tree is expected on
// the Right.
const std::vector<CellLayoutCase> kCellLayoutCases = {
    {"right-aligned in a left-to-right tree", bdLeftToRight, bdLeftToRight, A::taRightJustify, CellLayoutCase::Right},
    {"centred in a left-to-right tree", bdLeftToRight, bdLeftToRight, A::taCenter, CellLayoutCase::Centre},
    {"a right-to-left column in a left-to-right tree", bdLeftToRight, bdRightToLeft, A::taLeftJustify,
     CellLayoutCase::Right},
    {"a left-to-right column in a right-to-left tree", bdRightToLeft, bdLeftToRight, A::taLeftJustify,
     CellLayoutCase::Left},
    {"right-aligned in a right-to-left tree", bdRightToLeft, bdRightToLeft, A::taRightJustify, CellLayoutCase::Left},
    {"centred in a right-to-left tree", bdRightToLeft, bdRightToLeft, A::taCenter, CellLayoutCase::Centre},
};

void clickIntoTree(TBaseLazyTree& tree)
{
    QApplication::setActiveWindow(tree.window());
    // The click lands two pixels inside the bottom-right corner of the client area.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, QPoint(tree.ClientWidth() - 2, tree.ClientHeight() - 2));
    // Pending events are handled so that the focus change has happened before the check.
    QApplication::processEvents();
    EXPECT_TRUE(tree.hasFocus());
}

TextTree::TextTree(int columns)
    : tree(TBaseLazyTree::create<TLazyStringTree>())
{
    // The node data must hold a whole QStringList object, which add constructs in place.
    tree->SetNodeDataSize(int(sizeof(QStringList)));
    tree->OnInitNode = [](TBaseLazyTree*, PLazyNode, PLazyNode, TLazyNodeInitStates&) {};
    tree->OnFreeNode = [](TBaseLazyTree*, PLazyNode node) {
        // The destructor is called explicitly because add used placement new; the storage itself
        // belongs to the node and is not freed here.
        reinterpret_cast<QStringList*>(NodeDataAddress(node))->~QStringList();
    };
    tree->OnGetText = [](TBaseLazyTree*, PLazyNode node, TColumnIndex column, TVSTTextType type, QString& text) {
        // A negative column (a tree without columns) reads text 0, and value returns an empty
        // string for a column past the end of the list.
        if (type == ttNormal)
            text = reinterpret_cast<QStringList*>(NodeDataAddress(node))->value(column < 0 ? 0 : column);
    };
    tree->OnNewText = [this](TBaseLazyTree*, PLazyNode node, TColumnIndex column, const QString& text) {
        QStringList& list = texts(node);
        const int index = column < 0 ? 0 : column;
        // The list is padded with empty strings until the index exists, so a one-text list edited
        // in column 2 gains two entries.
        while (list.size() <= index)
            list << QString();
        list[index] = text;
        // Each edit is recorded in order so tests can check which texts arrived.
        log << QStringLiteral("new text ") + text;
    };
    tree->OnSaveNode = [](TBaseLazyTree*, PLazyNode node, QIODevice& stream) {
        QDataStream out(&stream);
        out << *reinterpret_cast<QStringList*>(NodeDataAddress(node));
    };
    tree->OnLoadNode = [](TBaseLazyTree* sender, PLazyNode node, QIODevice& stream) {
        QDataStream in(&stream);
        QStringList list;
        in >> list;
        *static_cast<QStringList*>(sender->GetNodeData(node)) = list;
    };
    // The captions are in the user chunk already.
    tree->StringTreeOptions().SetStringOptions({toAutoAcceptEditChange});
    for (int c = 0; c < columns; ++c) {
        TLazyTreeColumn* column = tree->Header().Columns().Add();
        column->SetText(QStringLiteral("C%1").arg(c));
        column->SetWidth(100);
    }
    // The header is shown only when there is at least one column.
    if (columns > 0)
        tree->Header().SetOptions(tree->Header().Options() + hoVisible);
}

// The tree is destroyed first, while log still exists, because freeing it may run callbacks that
// capture this.
TextTree::~TextTree() { tree.reset(); }

QStringList& TextTree::texts(PLazyNode node) { return *reinterpret_cast<QStringList*>(NodeDataAddress(node)); }

PLazyNode TextTree::add(PLazyNode parent, const QStringList& list)
{
    PLazyNode node = tree->AddChild(parent);
    // Placement new is paired with the explicit destructor call in OnFreeNode.
    new (NodeDataAddress(node)) QStringList(list);
    tree->GetNodeData(node); // the node now frees its data
    return node;
}

PLazyNode TextTree::add(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Only the segment just before the last slash is searched, so "A/B/C" goes under find("B").
    // Without a slash, mid(0) keeps the whole path and the node is added at the top level.
    PLazyNode parent = slash < 0 ? nullptr : find(path.left(slash).section(QLatin1Char('/'), -1));
    return add(parent, QStringList{path.mid(slash + 1)});
}

PLazyNode TextTree::find(const QString& text)
{
    // With duplicate texts, the first node in traversal order wins.
    for (PLazyNode n = tree->GetFirstNoInit(); n; n = tree->GetNextNoInit(n))
        if (texts(n).value(0) == text)
            return n;
    return nullptr;
}

QString TextTree::shapeOf(PLazyNode parent)
{
    QStringList parts;
    for (PLazyNode c = parent->FirstChild; c; c = c->NextSibling) {
        QString part = texts(c).value(0);
        // For example, A with children A1 and A2, followed by B, gives "A(A1,A2),B".
        if (c->FirstChild)
            part += QLatin1Char('(') + shapeOf(c) + QLatin1Char(')');
        parts << part;
    }
    return parts.join(QLatin1Char(','));
}

QString TextTree::shape() { return shapeOf(tree->RootNode()); }

void TextTree::applyLayout(const CellLayoutCase& layout, TColumnIndex column)
{
    tree->SetBiDiMode(layout.tree);
    TLazyTreeColumn* c = tree->Header().Columns()[column];
    // coParentBidiMode is removed so the column uses its own reading direction.
    c->SetOptions(c->Options() - coParentBidiMode);
    c->SetBiDiMode(layout.column);
    c->SetAlignment(layout.alignment);
}

std::pair<int, int> TextTree::inkOf(PLazyNode node, TColumnIndex column)
{
    const QImage image = tree->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const platform::Rect cell = tree->GetDisplayRect(node, column, false);
    // The background is the cell's commonest colour; its edge pixels may be grid lines.
    QHash<QRgb, int> counts;
    // The first and last x of the cell are skipped.
    for (int y = cell.top; y < cell.bottom; ++y)
        for (int x = cell.left + 1; x < cell.right - 1; ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    std::pair<int, int> ink(-1, -1);
    for (int y = cell.top; y < cell.bottom; ++y)
        for (int x = cell.left + 1; x < cell.right - 1; ++x)
            if (image.pixel(x, y) != background) {
                // The smallest and largest differing x are kept, so ink at x 12 and x 30 gives
                // (12, 30).
                ink.first = ink.first < 0 ? x : std::min(ink.first, x);
                ink.second = std::max(ink.second, x);
            }
    return ink;
}

} // namespace treetest
