// The link under the mouse: hovering a cell's link finds the link of the cell under the mouse,
// a merged block's where the block shows, whatever is hidden, frame or merged elsewhere.
#include "Harness.h"

#include <QMouseEvent>
#include <gtest/gtest.h>

namespace geometry_check {
namespace {

// Every cell's whole text is a link to the cell's own name.
QString linked(const Cell& c) { return QStringLiteral("<a href=\"%1\">%1</a>").arg(c.name()); }

void hover(Scene& s, QPoint p)
{
    QWidget* port = s.grid().viewport();
    QMouseEvent e(QEvent::MouseMove, p, port->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(port, &e);
}

// The cells that show, row by row.
std::vector<Cell> shownCells(Scene& s)
{
    std::vector<Cell> out;
    const Layout& l = s.layout();
    for (const Line& row : l.rows)
        for (const Line& col : l.cols)
            if (!col.hidden && !row.hidden)
                out.push_back(Cell{col.id, row.id});
    return out;
}

TEST(UnrelatedChange, LinkHits)
{
    const Family f{"Link hits",
                   {{"hovered at each shown cell's text",
                     [](Scene& s) {
                         Observation o;
                         s.painting([&] {
                             for (const Cell& c : shownCells(s)) {
                                 hover(s, s.pointIn(c));
                                 const QString anchor = s.grid().HoveredAnchor();
                                 note(o, s, c, anchor.isEmpty() ? QStringLiteral("no link") : anchor, true);
                             }
                         });
                         return o;
                     },
                     true},
                    {"clicked at each shown cell's text",
                     [](Scene& s) {
                         Observation o;
                         QString followed;
                         s.grid().OnAnchorClick = [&](TExtStringGridInput*, int, int, const QString& a, bool& autoHandle) {
                             followed = a;
                             autoHandle = false;
                         };
                         for (const Cell& c : shownCells(s)) {
                             followed.clear();
                             s.click(c);
                             note(o, s, c, followed.isEmpty() ? QStringLiteral("not followed") : followed, true);
                         }
                         s.grid().OnAnchorClick = nullptr;
                         return o;
                     }}},
                   linked};
    checkFamily(f);
}

} // namespace
} // namespace geometry_check
