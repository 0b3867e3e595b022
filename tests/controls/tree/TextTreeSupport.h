#pragma once
// A string tree whose nodes carry their cell texts (one per column) in their user data: the
// texts travel with the nodes through streams, the clipboard and drops (OnSaveNode and
// OnLoadNode), OnNewText stores an edited text, and OnFreeNode destroys them, so
// AddressSanitizer sees every leak and double free. Nodes are found by their first text and the
// shape of the tree is written as "A(A1,A2),B".
#include "controls/tree/LazyStringTree.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace treetest {

using namespace controls;

// A column whose own alignment or reading direction differs from its tree's, and the side of
// the cell its text shows on.
struct CellLayoutCase {
    enum Side { Left, Centre, Right };
    const char* name;
    TBiDiMode tree;
    TBiDiMode column;
    platform::Alignment alignment;
    Side side;
};
extern const std::vector<CellLayoutCase> kCellLayoutCases;

// A shown tree's window comes to the front (the window system activates it) and a person clicks
// into the tree: in the bottom right corner of its client area, away from any node's label, so
// the click gives the tree the focus and focuses or selects no node.
void clickIntoTree(TBaseLazyTree& tree);

class TextTree {
public:
    // `columns` header columns named C0, C1, ... (0: no columns).
    explicit TextTree(int columns = 0);
    ~TextTree();
    TextTree(const TextTree&) = delete;
    TextTree& operator=(const TextTree&) = delete;

    TLazyStringTree* operator->() { return tree.get(); }
    TLazyStringTree& operator*() { return *tree; }

    // A node with its texts ("A/B" as path: under the node whose first text is A).
    PLazyNode add(PLazyNode parent, const QStringList& texts);
    PLazyNode add(const QString& path);
    PLazyNode find(const QString& text);
    QStringList& texts(PLazyNode node);
    QString shape();
    QString shapeOf(PLazyNode parent);
    // Where a cell shows ink on the screen: the first and last client x of the pixels that
    // differ from the cell's background in a fresh picture of the rows; (-1, -1) for none.
    std::pair<int, int> inkOf(PLazyNode node, TColumnIndex column);
    // Gives the tree the case's reading direction and `column` its own direction and alignment.
    void applyLayout(const CellLayoutCase& layout, TColumnIndex column);

    std::unique_ptr<TLazyStringTree> tree;
    QStringList log;
};

} // namespace treetest
